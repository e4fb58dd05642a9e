/*
 * Posting to a sprite puts the message in its window's queue and an event on the fake host;
 * nothing reaches the handler until the test dispatches those events or calls
 * DeliverPostedMessages itself. Between post and delivery the receiver may die, be replaced at the
 * same address or start closing, so delivery checks it against the registry g_MemID, where an id
 * belongs to one registration. The tests cover that registry first, then delivery order, skipped
 * receivers, refresh passing down the tree and window closing, and last many threads posting at
 * once. Sprites must be created on a window before they can take messages.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>

#include "MemIDList.h"
#include "PopupSprite.h"
#include "RenderTestSupport.h"
#include "WaitFor.h"

namespace {

::testing::Environment* const g_wxEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

class SpriteMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.SetHost(&host);
        ASSERT_TRUE(window.Create());
    }

    // A root gets the window directly, while a child passes none and takes its parent's. Create
    // does not list the child in its parent, so that is done here; the refresh test walks
    // m_children and would otherwise stop at the root.
    RecordingSprite* Make(RecordingSprite& s, CSprite* parent = nullptr)
    {
        EXPECT_TRUE(s.Create(parent, parent ? nullptr : &window, 1, wxRect(0, 0, 10, 10), 0));
        if (parent)
            parent->m_children.push_back(&s);
        return &s;
    }

    // The window keeps a pointer to the host, so the host is declared first and therefore
    // destroyed last.
    FakeHost host;
    TestWindow window;
};

// A modal dialog whose end code may be set.
class EndingDialog : public RecordingSprite {
public:
    EndingDialog() { m_nClassID |= SPRITE_POPUP | SPRITE_MODAL; }
    // Any nonzero end code counts as closing, which lets a test switch the state without running a
    // modal loop.
    bool IsClosingDialog() const override { return endCode != 0; }
    int endCode = 0;
};

} // namespace

TEST(MemIDList, IdsAscendAndAreNeverReused)
{
    CMemIDList list;
    int a, b;
    const uint32_t ia = list.RegisterMemory(&a);
    const uint32_t ib = list.RegisterMemory(&b);
    EXPECT_EQ(ia, 1u);
    EXPECT_EQ(ib, 2u);
    EXPECT_TRUE(list.IsMemValid(ia));
    EXPECT_TRUE(list.IsMemValid(&a));
    EXPECT_TRUE(list.IsMemValid(ib, &b));
    // Both id and address are live here, but they belong to different registrations, so the pair
    // is refused.
    EXPECT_FALSE(list.IsMemValid(ib, &a));
    EXPECT_FALSE(list.IsMemValid(3u));
    list.InvalidMemory(ia);
    EXPECT_FALSE(list.IsMemValid(ia));
    EXPECT_FALSE(list.IsMemValid(&a));
    // The same address registered again gets a new id; the old stays dead.
    const uint32_t ia2 = list.RegisterMemory(&a);
    EXPECT_EQ(ia2, 3u);
    EXPECT_TRUE(list.IsMemValid(&a));
    EXPECT_FALSE(list.IsMemValid(ia, &a));
    // An address stays valid while any of its registrations is.
    const uint32_t ia3 = list.RegisterMemory(&a);
    list.InvalidMemory(ia2);
    EXPECT_TRUE(list.IsMemValid(&a));
    list.InvalidMemory(ia3);
    // Invalidating an id a second time is harmless.
    list.InvalidMemory(ia3);
    EXPECT_FALSE(list.IsMemValid(&a));
}

TEST(MemIDList, CompactsInvalidEntriesEveryFiftyInvalidations)
{
    CMemIDList list;
    int objects[60];
    for (int& o : objects)
        list.RegisterMemory(&o);
    for (uint32_t id = 1; id <= 50; ++id)
        list.InvalidMemory(id);
    // The fiftieth invalidation only makes compaction due: all 60 entries are still stored, and
    // the next call to InvalidMemory removes the 50 dead ones, leaving 10.
    EXPECT_EQ(list.GetEntryCount(), 60u);
    // An unknown id changes nothing but lets the due compaction run.
    list.InvalidMemory(1000);
    EXPECT_EQ(list.GetEntryCount(), 10u);
    list.InvalidMemory(1001);
    EXPECT_EQ(list.GetEntryCount(), 10u);
    // Ids must survive compaction: id 51 is still found although only 10 entries remain, so an id
    // cannot serve as a position in the list.
    for (uint32_t id = 51; id <= 60; ++id)
        EXPECT_TRUE(list.IsMemValid(id, &objects[id - 1]));
    list.InvalidMemory(55);
    EXPECT_FALSE(list.IsMemValid(55u));
    EXPECT_TRUE(list.IsMemValid(56u));
}

TEST_F(SpriteMessageTest, MessagesArriveInPostingOrderThroughQueuedEvents)
{
    RecordingSprite receiver, sender;
    Make(receiver);
    Make(sender);
    receiver.PostMessage(SMES_BUTTON, 7, -3, &sender);
    receiver.PostMessage(SMES_ALGORITHM, 1005, 1, nullptr);
    EXPECT_TRUE(receiver.received.empty());
    EXPECT_EQ(window.GetPostedMessageCount(), 2u);
    EXPECT_EQ(host.DispatchEvents(window), 2u);
    ASSERT_EQ(receiver.received.size(), 2u);
    EXPECT_EQ(receiver.received[0].code, uint32_t(SMES_BUTTON));
    EXPECT_EQ(receiver.received[0].wparam, 7u);
    EXPECT_EQ(receiver.received[0].lparam, -3);
    EXPECT_EQ(receiver.received[0].sender, &sender);
    EXPECT_EQ(receiver.received[0].receiver, &receiver);
    EXPECT_EQ(receiver.received[1].code, uint32_t(SMES_ALGORITHM));
    EXPECT_EQ(window.GetPostedMessageCount(), 0u);
}

TEST_F(SpriteMessageTest, WorkersReachASpriteThroughTheReceiverInterface)
{
    RecordingSprite page;
    Make(page);
    IMessageReceiver* receiver = &page;
    std::thread worker([receiver] { receiver->PostMessage(SMES_ALGORITHM, 1003, 1); });
    // Joining before the dispatch shows that the message waits in the queue after its posting
    // thread has ended.
    worker.join();
    EXPECT_EQ(host.DispatchEvents(window), 1u);
    ASSERT_EQ(page.received.size(), 1u);
    EXPECT_EQ(page.received[0].code, uint32_t(SMES_ALGORITHM));
    EXPECT_EQ(page.received[0].wparam, 1003u);
    EXPECT_EQ(page.received[0].lparam, 1);
    EXPECT_EQ(page.received[0].sender, nullptr) << "workers post without sender";
    EXPECT_EQ(page.received[0].receiver, &page);
}

TEST_F(SpriteMessageTest, UncreatedReceiverTakesNoMessages)
{
    RecordingSprite loose;
    loose.PostMessage(SMES_BUTTON, 0, 0, nullptr);
    EXPECT_EQ(window.GetPostedMessageCount(), 0u);
}

TEST_F(SpriteMessageTest, DestroyedReceiverIsSkippedAndLeavesTheList)
{
    RecordingSprite survivor;
    Make(survivor);
    auto* doomed = new RecordingSprite;
    Make(*doomed);
    doomed->PostMessage(SMES_BUTTON, 1, 0, nullptr);
    survivor.PostMessage(SMES_BUTTON, 2, 0, nullptr);
    delete doomed;
    // The count includes the message to the deleted sprite: it is taken off the queue and dropped,
    // so both events are used up but only one handler runs.
    EXPECT_EQ(host.DispatchEvents(window), 2u);
    ASSERT_EQ(survivor.received.size(), 1u);
    EXPECT_EQ(survivor.received[0].wparam, 2u);
    EXPECT_EQ(window.GetPostedMessageCount(), 0u);
}

TEST_F(SpriteMessageTest, NewSpriteAtAFreedReceiversAddressGetsNoStaleMessage)
{
    // Placement new in one buffer forces both sprites to the same address. A check by address
    // alone would accept the first sprite's message, since that address is registered again; only
    // the id tells them apart.
    alignas(RecordingSprite) unsigned char storage[sizeof(RecordingSprite)];
    auto* first = new (storage) RecordingSprite;
    Make(*first);
    first->PostMessage(SMES_BUTTON, 1, 0, nullptr);
    first->~RecordingSprite();
    auto* second = new (storage) RecordingSprite;
    Make(*second);
    ASSERT_EQ(static_cast<void*>(first), static_cast<void*>(second));
    ASSERT_TRUE(g_MemID.IsMemValid(static_cast<const void*>(second)));
    second->PostMessage(SMES_BUTTON, 2, 0, nullptr);
    EXPECT_EQ(window.DeliverPostedMessages(), 2u);
    ASSERT_EQ(second->received.size(), 1u);
    EXPECT_EQ(second->received[0].wparam, 2u);
    // The buffer is raw storage, so nothing else would run this destructor and end the
    // registration.
    second->~RecordingSprite();
}

TEST_F(SpriteMessageTest, ClosingDialogIsSkippedWhileStillRegistered)
{
    EndingDialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr, &window, 1, wxRect(0, 0, 10, 10), 0));
    dialog.PostMessage(SMES_BUTTON, 1, 0, nullptr);
    window.DeliverPostedMessages();
    EXPECT_EQ(dialog.received.size(), 1u);
    dialog.endCode = 5100;
    dialog.PostMessage(SMES_BUTTON, 2, 0, nullptr);
    window.DeliverPostedMessages();
    EXPECT_EQ(dialog.received.size(), 1u);
    // The registration is still valid, so the second message was held back by the closing state
    // and not by the registry check.
    EXPECT_TRUE(g_MemID.IsMemValid(dialog.m_nMemID, &dialog));
    EXPECT_EQ(window.GetPostedMessageCount(), 0u);
}

TEST_F(SpriteMessageTest, RefreshReachesInputDescendantsLevelByLevel)
{
    std::vector<const CSprite*> log;
    RecordingSprite root, a, b, a1;
    CSprite plain;
    Make(root);
    Make(a, &root);
    // This child is a bare CSprite that takes no messages; the second dispatch below counts 2 and
    // not 3 because the refresh passes it by.
    ASSERT_TRUE(plain.Create(&root, nullptr, 1, wxRect(0, 0, 5, 5), 0));
    root.m_children.push_back(&plain);
    Make(b, &root);
    Make(a1, &a);
    for (RecordingSprite* s : {&root, &a, &b, &a1}) {
        s->log = &log;
        // Cleared so that finding the flag set at the end proves the refresh reached this sprite.
        s->m_bRedrawAll = false;
    }
    root.PostMessage(SMES_REFRESH, 0, 0, nullptr);
    // One delivery per level: the root, then its input-taking children,
    // then the grandchild.
    EXPECT_EQ(host.DispatchEvents(window), 1u);
    EXPECT_EQ(log, (std::vector<const CSprite*>{&root}));
    EXPECT_EQ(host.DispatchEvents(window), 2u);
    EXPECT_EQ(log, (std::vector<const CSprite*>{&root, &a, &b}));
    EXPECT_EQ(host.DispatchEvents(window), 1u);
    EXPECT_EQ(log, (std::vector<const CSprite*>{&root, &a, &b, &a1}));
    for (RecordingSprite* s : {&root, &a, &b, &a1}) {
        EXPECT_TRUE(s->m_bRedrawAll);
        EXPECT_EQ(s->received[0].sender, nullptr);
    }
}

TEST_F(SpriteMessageTest, HandlerMayPostAndClosedWindowDeliversNothing)
{
    class Echo : public RecordingSprite {
    public:
        bool ProcessMessage(SpriteMesPtr mes) override
        {
            RecordingSprite::ProcessMessage(mes);
            if (mes->code == SMES_BUTTON)
                PostMessage(SMES_CHECK, 0, 0, this);
            return true;
        }
    } echo;
    Make(echo);
    echo.PostMessage(SMES_BUTTON, 0, 0, nullptr);
    // The message posted inside the handler is not delivered in the same round, so each dispatch
    // returns 1.
    EXPECT_EQ(host.DispatchEvents(window), 1u);
    EXPECT_EQ(host.DispatchEvents(window), 1u);
    ASSERT_EQ(echo.received.size(), 2u);
    EXPECT_EQ(echo.received[1].code, uint32_t(SMES_CHECK));

    echo.PostMessage(SMES_BUTTON, 0, 0, nullptr);
    window.OnClose();
    EXPECT_EQ(g_pMainWindow, nullptr);
    host.DispatchEvents(window);
    EXPECT_EQ(window.DeliverPostedMessages(), 0u);
    EXPECT_EQ(echo.received.size(), 2u);
    // Closing does not empty the queue: the message stays there undelivered.
    EXPECT_EQ(window.GetPostedMessageCount(), 1u);
}

namespace {

// A worker that runs until it is asked to stop and notes when it ends.
class Worker : public wxThread {
public:
    Worker(int id, std::vector<int>* ended, wxMutex* lock)
        : wxThread(wxTHREAD_JOINABLE), m_id(id), m_ended(ended), m_lock(lock)
    {
    }

protected:
    ExitCode Entry() override
    {
        // TestDestroy turns true once Delete has been called on the thread.
        while (!TestDestroy())
            Sleep(1);
        // The workers share one vector, so each append needs the lock.
        wxMutexLocker lock(*m_lock);
        m_ended->push_back(m_id);
        return nullptr;
    }

private:
    int m_id;
    std::vector<int>* m_ended;
    wxMutex* m_lock;
};

} // namespace

TEST_F(SpriteMessageTest, ClosingDeletesRegisteredThreadsLastFirst)
{
    std::vector<int> ended;
    wxMutex lock;
    Worker* workers[3];
    for (int i = 0; i < 3; ++i) {
        workers[i] = new Worker(i + 1, &ended, &lock);
        ASSERT_EQ(workers[i]->Run(), wxTHREAD_NO_ERROR);
        window.RegisterThread(workers[i]);
    }
    // A thread that unregisters is not deleted by the window.
    auto* leaving = new Worker(9, &ended, &lock);
    ASSERT_EQ(leaving->Run(), wxTHREAD_NO_ERROR);
    window.RegisterThread(leaving);
    window.UnRegisterThread(leaving);
    window.OnClose();
    // This order is certain only if each thread is waited for before the next is told to stop;
    // stopping all three together could record them in any order. Worker 9 is absent because it is
    // still running.
    EXPECT_EQ(ended, (std::vector<int>{3, 2, 1}));
    // The thread must end before the vector and mutex it uses go out of scope.
    leaving->Delete();
    delete leaving;
}

TEST_F(SpriteMessageTest, ManyThreadsPostWhileTheGuiThreadDelivers)
{
    constexpr int kThreads = 6;
    constexpr int kEach = 400;
    RecordingSprite receivers[2];
    for (RecordingSprite& r : receivers)
        Make(r);
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // The thread number travels in wparam and the loop index in lparam, so the
                // receiver can check each thread's order separately. Even indexes go to the first
                // receiver, odd ones to the second.
                receivers[i % 2].PostMessage(SMES_ALGORITHM, uint64_t(t), i, nullptr);
                // Other objects come and go in the registry meanwhile.
                int scratch;
                // Together the threads make 2400 invalidations, so the compaction due after every
                // fifty runs repeatedly while receivers are being looked up.
                g_MemID.InvalidMemory(g_MemID.RegisterMemory(&scratch));
            }
            --running;
        });
    }
    // The GUI thread delivers while the others post.
    size_t delivered = 0;
    const bool drained = WaitFor([&] {
        delivered += host.DispatchEvents(window);
        // The running count is tested first: once it is 0 nobody can post, so empty queues stay
        // empty. Earlier they could be empty just for a moment between two posts.
        return running == 0 && host.PendingEvents() == 0 && window.GetPostedMessageCount() == 0;
    });
    // Joined before the assertion, because a failed ASSERT_TRUE returns at once and destroying an
    // unjoined std::thread terminates the program.
    for (std::thread& th : threads)
        th.join();
    ASSERT_TRUE(drained) << "messages were still waiting when the time was up";
    delivered += host.DispatchEvents(window);
    EXPECT_EQ(delivered, size_t(kThreads * kEach));
    // Each thread's messages to one receiver arrive in posting order.
    for (const RecordingSprite& r : receivers) {
        // Of 6 × 400 = 2400 messages each receiver gets half, 1200.
        EXPECT_EQ(r.received.size(), size_t(kThreads * kEach / 2));
        // Starting at -1 lets index 0 pass the strict comparison, which also catches a message
        // delivered twice.
        std::vector<int64_t> last(kThreads, -1);
        for (const SPRITE_MES& m : r.received) {
            EXPECT_GT(m.lparam, last[m.wparam]);
            last[m.wparam] = m.lparam;
        }
    }
}
