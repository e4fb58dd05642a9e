// The task upload against a fake support server on 127.0.0.1: the packets
// on the wire, the acceptance of replies, and every way a reply can go
// wrong (bad magic, a length beyond the buffer, silence, a closed
// connection), then the worker: one upload at a time, its outcome posted,
// stopped with its host.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "../Algorithm/EngineFixture.h"
#include "MessageCodes.h"
#include "SubmitTaskThread.h"
#include "TaskExchange.h"
#include "FakeTaskServer.h"
#include "SubmitTaskDlg.h"
#include "TaskSocket.h"
#include "WaitFor.h"

namespace {

TASK_JOB MakeJob(size_t jpegBytes)
{
    TASK_JOB job;
    job.strName = L"Ann";
    job.strEmail = L"a@bc";
    job.strMessage = L"Please cut out the dog";
    job.jpeg.resize(jpegBytes);
    for (size_t i = 0; i < jpegBytes; ++i)
        job.jpeg[i] = uint8_t(i * 31 + 7);
    return job;
}

TASK_SERVER Local(uint16_t port, int ioMs = 3000)
{
    TASK_SERVER s;
    s.strHost = "127.0.0.1";
    s.nPort = port;
    s.nConnectTimeoutMs = 3000;
    s.nIoTimeoutMs = ioMs;
    return s;
}

uint32_t U32(const Bytes& b, size_t at) { return uint32_t(b[at]) | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; }

const Bytes kAccept = Reply("SENT", 210, 8, 8, {1, 0, 0, 0, 0, 0, 0, 0});

} // namespace

TEST(TaskUploadTest, InformationBlockLayout)
{
    TASK_JOB job = MakeJob(5000);
    job.strMessage = std::wstring(1100, L'm');
    const Bytes info = BuildTaskInfo(job);
    ASSERT_EQ(info.size(), 6661u);
    EXPECT_EQ(info[0], 1);
    // E-mail at 1, name at 257, message at 513, UTF-32LE.
    EXPECT_EQ(U32(info, 1), uint32_t(L'a'));
    EXPECT_EQ(U32(info, 5), uint32_t(L'@'));
    EXPECT_EQ(U32(info, 1 + 4 * 4), 0u);
    EXPECT_EQ(U32(info, 257), uint32_t(L'A'));
    EXPECT_EQ(U32(info, 257 + 8), uint32_t(L'n'));
    // A message longer than its field: 1021 characters and "..", then 0.
    EXPECT_EQ(U32(info, 513 + 4 * 1020), uint32_t(L'm'));
    EXPECT_EQ(U32(info, 513 + 4 * 1021), uint32_t(L'.'));
    EXPECT_EQ(U32(info, 513 + 4 * 1022), uint32_t(L'.'));
    EXPECT_EQ(U32(info, 513 + 4 * 1023), 0u);
    // The whole picture's length, then 2048 zero bytes.
    EXPECT_EQ(U32(info, 4609), 5000u);
    for (size_t i = 4613; i < info.size(); ++i)
        ASSERT_EQ(info[i], 0) << i;

    const Bytes header = BuildPacketHeader(211, 0x01020304);
    const Bytes expected = {'S', 'E', 'N', 'T', 211, 0, 4, 3, 2, 1, 0, 4, 3, 2, 1, 0, 0};
    EXPECT_EQ(header, expected);
}

TEST(TaskUploadTest, AcceptedTaskSendsTheWholePicture)
{
    // Longer than the 4096 bytes one reply buffer holds.
    const TASK_JOB job = MakeJob(10000);
    FakeServer server(kAccept, false);
    ASSERT_NE(server.Port(), 0);
    CTaskSocket socket;
    EXPECT_EQ(RunTaskExchange(Local(server.Port()), job, &socket), TASK_RESULT::kSent);
    const Bytes got = server.Received();
    const Bytes info = BuildTaskInfo(job);
    Bytes expected = BuildPacketHeader(210, 6661);
    expected.insert(expected.end(), info.begin(), info.end());
    const Bytes picture = BuildPacketHeader(211, 10000);
    expected.insert(expected.end(), picture.begin(), picture.end());
    expected.insert(expected.end(), job.jpeg.begin(), job.jpeg.end());
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

TEST(TaskUploadTest, WithoutAPictureTheExchangeEndsWith212)
{
    FakeServer server(kAccept, false);
    CTaskSocket socket;
    EXPECT_EQ(RunTaskExchange(Local(server.Port()), MakeJob(0), &socket), TASK_RESULT::kSent);
    const Bytes got = server.Received();
    ASSERT_EQ(got.size(), 17 + 6661 + 17u);
    EXPECT_EQ(Bytes(got.end() - 17, got.end()), BuildPacketHeader(212, 0));
}

TEST(TaskUploadTest, RepliesThatAreNotAnAcceptanceSendNothingMore)
{
    const struct {
        const char* what;
        Bytes reply;
        bool close;
        TASK_RESULT result;
    } cases[] = {
        {"second length 4", Reply("SENT", 210, 8, 4, {1, 0, 0, 0, 0, 0, 0, 0}), false, TASK_RESULT::kRejected},
        {"command 211", Reply("SENT", 211, 8, 8, {1, 0, 0, 0, 0, 0, 0, 0}), false, TASK_RESULT::kRejected},
        {"first word 0", Reply("SENT", 210, 8, 8, {0, 0, 0, 0, 9, 9, 9, 9}), false, TASK_RESULT::kRejected},
        {"bad magic", Reply("SEND", 210, 8, 8, {1, 0, 0, 0, 0, 0, 0, 0}), false, TASK_RESULT::kBadReply},
        // Announces more than the buffer holds: refused before reading it.
        {"oversized length", Reply("SENT", 210, 4097, 4097, Bytes(4097, 1)), false, TASK_RESULT::kBadReply},
        {"huge length", Reply("SENT", 210, 0xFFFFFFF0u, 8, {1, 0, 0, 0}), false, TASK_RESULT::kBadReply},
        {"closed connection", {}, true, TASK_RESULT::kBadReply},
        {"reply cut short", Reply("SENT", 210, 8, 8, {1, 0, 0}), true, TASK_RESULT::kBadReply},
        {"silence", {}, false, TASK_RESULT::kBadReply},
    };
    int ran = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeServer server(c.reply, c.close);
        ASSERT_NE(server.Port(), 0);
        CTaskSocket socket;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RunTaskExchange(Local(server.Port(), 400), MakeJob(100), &socket), c.result);
        // Silence ends at the time-out, not later.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        socket.Close();
        EXPECT_EQ(server.Received().size(), 17 + 6661u);
        ++ran;
    }
    EXPECT_EQ(ran, 9);
}

TEST(TaskUploadTest, NoServerIsNoConnection)
{
    uint16_t port;
    {
        // A port that was free a moment ago and has nobody listening now.
        FakeServer gone({}, true);
        port = gone.Port();
        CTaskSocket probe;
        ASSERT_TRUE(probe.Connect("127.0.0.1", port, 3000));
    }
    CTaskSocket socket;
    EXPECT_EQ(RunTaskExchange(Local(port), MakeJob(10), &socket), TASK_RESULT::kNoConnection);
    TASK_SERVER nowhere = Local(port);
    nowhere.strHost.clear();
    EXPECT_EQ(RunTaskExchange(nowhere, MakeJob(10), &socket), TASK_RESULT::kNoConnection);
}

TEST(TaskUploadTest, OneWorkerAtATimePostsItsOutcomeAndStopsWithItsHost)
{
    TestThreadHost host;
    RecordingReceiver receiver;
    {
        FakeServer server(kAccept, false);
        ASSERT_TRUE(CSubmitTaskThread::Start(&host, &receiver, Local(server.Port()), MakeJob(6000)));
        std::vector<RecordingReceiver::Message> got;
        ASSERT_TRUE(WaitFor([&] {
            auto m = receiver.Take();
            got.insert(got.end(), m.begin(), m.end());
            return !got.empty();
        })) << "the worker never reported";
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].code, unsigned(SMES_TASK_SENT));
        EXPECT_EQ(got[0].wparam, uint64_t(TASK_RESULT::kSent));
        EXPECT_EQ(server.Received().size(), 17 + 6661 + 17 + 6000u);
    }
    {
        // A silent server holds the first upload; a second one is refused.
        FakeServer silent({}, false);
        TASK_RESULT result = TASK_RESULT::kSent;
        ASSERT_TRUE(CSubmitTaskThread::Start(&host, &receiver, Local(silent.Port(), 20000), MakeJob(10)));
        EXPECT_TRUE(CSubmitTaskThread::IsBusy());
        EXPECT_FALSE(CSubmitTaskThread::Start(&host, &receiver, Local(silent.Port()), MakeJob(10), &result));
        EXPECT_EQ(result, TASK_RESULT::kBusy);
        // The window closes: the host stops the worker long before its time-out.
        const auto start = std::chrono::steady_clock::now();
        host.Close();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(CSubmitTaskThread::IsBusy());
        // A closed receiver hears nothing; the stopped worker reports nothing to a live one either.
        EXPECT_TRUE(receiver.Take().empty());
    }
    CSubmitTaskThread::StopAndWait();
}

TEST(TaskUploadTest, DetailsNeedANameAndAnAddressWithAnAt)
{
    const struct {
        const wchar_t* name;
        const wchar_t* email;
        bool valid;
    } cases[] = {
        {L"Al", L"a@bc", false},  {L"Ann", L"a@b", false}, {L"Ann", L"abcd", false},
        {L"Ann", L"a@bc", true},  {L"", L"", false},       {L"Annabel", L"annabel@example.org", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSubmitTaskDlg::IsValidSubmit(c.name, c.email), c.valid) << c.name << " " << c.email;
    // Every outcome has its own text, the failures never the success's.
    for (TASK_RESULT r : {TASK_RESULT::kNoConnection, TASK_RESULT::kRejected, TASK_RESULT::kBadReply,
                          TASK_RESULT::kSendFailed, TASK_RESULT::kBusy, TASK_RESULT::kCancelled})
        EXPECT_STRNE(CSubmitTaskDlg::ResultKey(r), CSubmitTaskDlg::ResultKey(TASK_RESULT::kSent));
}
