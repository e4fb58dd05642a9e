/*
 * Takes the locks in one fixed order, so that two scopes cannot deadlock each other, and remembers
 * which loaders it locked, so that the destructor releases those even if the globals change
 * meanwhile.
 */
#include "HelpLoaderLocks.h"

#include "HelpLoaderThread.h"

CHelpLoaderLocks::CHelpLoaderLocks(bool withFirst)
{
    if (withFirst) {
        m_pFirst = g_pHelpLoader;
        if (m_pFirst)
            m_pFirst->Lock(true);
    }
    m_pSecond = g_pHelpLoader2;
    if (m_pSecond)
        m_pSecond->Lock(true);
}

CHelpLoaderLocks::~CHelpLoaderLocks()
{
    if (m_pSecond)
        m_pSecond->Lock(false);
    if (m_pFirst)
        m_pFirst->Lock(false);
}
