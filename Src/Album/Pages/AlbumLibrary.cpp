#include "AlbumLibrary.h"

#include <new>
#include <string>
#include <vector>

#include "ExifDlg.h"
#include "GlobalData.h"
#include "SearchFolders.h"
#include "PhotoCache.h"
#include "PhotoScanThread.h"
#include "QuorinApplication.h"
#include "SAlbumPage.h"
#include "ThreadHost.h"

CSTabPage* CAlbumLibrary::CreateAlbumPage(const wchar_t* caption)
{
    m_pPage = new (std::nothrow) CSAlbumPage(caption);
    return m_pPage;
}

bool CAlbumLibrary::InitFolderPage() { return m_pPage && m_pPage->GetFolderPage().Init(); }

bool CAlbumLibrary::StartPhotoScanner(IThreadHost* host)
{
    if (!m_pPage)
        return false;
    // The host, not the thread, keeps the registration: it stays until the
    // window closes and deletes the thread, also after a scan that has ended
    // (a thread that left the registry when done would never be deleted).
    auto* thread = new (std::nothrow)
        CPhotoScanThread(&m_pPage->GetSearchPage(), nullptr, SearchFolderPaths(g_Data.m_rgSearchPath), g_PhotoDB);
    if (!thread)
        return false;
    if (thread->Create() != wxTHREAD_NO_ERROR || thread->Run() != wxTHREAD_NO_ERROR) {
        delete thread;
        return false;
    }
    if (host)
        host->RegisterThread(thread);
    m_pScanner = thread;
    return true;
}

bool CAlbumLibrary::IsPreviewVisible() { return m_pPage && m_pPage->GetPreview().IsVisible(false); }

void CAlbumLibrary::HidePreview()
{
    if (m_pPage)
        m_pPage->GetPreview().HideMe();
}

bool CAlbumLibrary::IsScanFinished()
{
    return m_pScanner && m_pScanner->GetState() == CPhotoScanThread::kFinished;
}

void CAlbumLibrary::RefreshAlbum()
{
    if (m_pPage)
        m_pPage->Refresh();
}

void CAlbumLibrary::SaveDatabase()
{
    // An empty database is written as an empty file, which SaveToFile
    // reports as false.
    const bool compacted = g_PhotoDB.Maintance();
    if (!g_PhotoDB.SaveToFile() && (!compacted || g_PhotoDB.GetUsed() > 0))
        g_App.WriteLog("PhotoScan.db could not be saved");
}

void CAlbumLibrary::ShowPhotoProperties(CMetaData::EXIF_INFO* info, const wchar_t* path)
{
    if (info && path)
        CExifDlg::Show(info, path);
}
