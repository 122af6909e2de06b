/*
 * Checks how a message bus delivers to its listeners, above all when they send, join, leave or are
 * destroyed while a delivery is running. Recorders append to a shared log, so one string shows who
 * was called and in which order; reactions attached to them make the changes in the middle of a
 * delivery. The table of cases runs through a Scenario that wires both together. The tests after
 * it cover vetoes through a shared payload, repeated additions, lifetimes of buses and listeners,
 * and the message data itself.
 */
#include "engine/core/message/MessageSender.h"

#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/MessageIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Tovan2
{
namespace
{

// Writes "<name><id>" for every message it receives, then runs its reaction to that id.
class Recorder : public iMessageListener
{
public:
    // The log is held by reference and must outlive the recorder.
    Recorder(std::string name, std::string& log) : m_name(std::move(name)), m_log(log) {}

    void onMessage(const Message& message) override
    {
        if (!m_log.empty())
            m_log += ' ';
        m_log += m_name + std::to_string(message.getId());
        // The reaction comes last, after the log entry, because it may destroy this very recorder;
        // no member may be used once it has run.
        auto reaction = reactions.find(message.getId());
        if (reaction != reactions.end())
            reaction->second(message);
    }

    std::map<int32_t, std::function<void(const Message&)>> reactions;

private:
    std::string m_name;
    std::string& m_log;
};

enum class Op
{
    Send,
    Add,
    Remove,
    Destroy,
};

// On message `on`, listener `who` does `op` to listener `target` (or sends message `id`).
struct Reaction
{
    // target is ignored for Send and id for the other operations; the cases put 0 there.
    char who;
    int32_t on;
    Op op;
    char target;
    int32_t id;
};

struct DeliveryCase
{
    const char* name;
    std::vector<Reaction> reactions;
    std::vector<int32_t> sends; // from outside, one after the other
    const char* expected;
    // Shows additions and removals that the log alone would not reveal.
    int32_t listenersAfter;
};

// A, B and C are on the bus in that order; D exists but is not.
class Scenario
{
public:
    explicit Scenario(const std::vector<Reaction>& reactions)
    {
        // A std::string is used because looping over the literal itself would also visit its
        // terminating null character.
        for (char name : std::string("ABCD"))
            m_listeners[name] = std::make_unique<Recorder>(std::string(1, name), log);
        for (char name : std::string("ABC"))
            bus.addListener(m_listeners[name].get());
        for (const Reaction& r : reactions)
        {
            Recorder* who = m_listeners[r.who].get();
            // Wraps whatever is already registered for this id, so several reactions of one
            // listener to the same message run in the order of the case table. The first time,
            // operator[] supplies an empty function.
            who->reactions[r.on] = chain(who->reactions[r.on], r);
        }
    }

    MessageSender bus;
    std::string log;

private:
    std::function<void(const Message&)> chain(std::function<void(const Message&)> before, Reaction r)
    {
        // Captures before and r by value, since both are parameters that are gone by the time a
        // message arrives.
        return [this, before, r](const Message& message)
        {
            if (before)
                before(message);
            switch (r.op)
            {
            case Op::Send:
                bus.send(Message(r.id));
                break;
            case Op::Add:
                bus.addListener(m_listeners[r.target].get());
                break;
            case Op::Remove:
                bus.removeListener(m_listeners[r.target].get());
                break;
            case Op::Destroy:
                // The recorder running this reaction may be the one destroyed: keep nothing of it.
                m_listeners[r.target].reset();
                break;
            }
        };
    }

    // Declared last and so destroyed first: the recorders go while the bus and the log they refer
    // to still exist.
    std::map<char, std::unique_ptr<Recorder>> m_listeners;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const DeliveryCase& c, std::ostream* os)
{
    *os << c.name;
}

class MessageSenderDelivery : public ::testing::TestWithParam<DeliveryCase>
{
};

TEST_P(MessageSenderDelivery, DeliversInOrderAndAppliesChangesAsDecided)
{
    const DeliveryCase& c = GetParam();
    Scenario scenario(c.reactions);
    for (int32_t id : c.sends)
    {
        scenario.bus.send(Message(id));
        // By the time an outside send returns, the messages queued by reactions have been
        // delivered as well.
        EXPECT_FALSE(scenario.bus.isDelivering());
    }
    EXPECT_EQ(scenario.log, c.expected);
    EXPECT_EQ(scenario.bus.getListenerCount(), c.listenersAfter);
}

// A nested send is queued behind those already waiting: message 1 queues 2 and 3, delivering 2
// queues 4, and 4 comes after 3. Removal and destruction act at once, even on a listener whose
// turn is still to come. An addition waits until the queue is empty: D, added during 1, misses the
// queued 2 as well and first hears 3. So a listener removed and added again misses the current
// message and returns at the end, giving "A2 C2 B2".
const DeliveryCase kDeliveryCases[] = {
    {"PlainOrderOfAddition", {}, {1, 2}, "A1 B1 C1 A2 B2 C2", 3},
    {"NestedSendWaitsForCurrentMessage", {{'A', 1, Op::Send, 0, 2}}, {1}, "A1 B1 C1 A2 B2 C2", 3},
    {"NestedSendsKeepSendingOrder",
     {{'A', 1, Op::Send, 0, 2}, {'B', 1, Op::Send, 0, 3}, {'A', 2, Op::Send, 0, 4}},
     {1},
     "A1 B1 C1 A2 B2 C2 A3 B3 C3 A4 B4 C4",
     3},
    {"SelfRemovalStopsAtOnce",
     {{'B', 1, Op::Remove, 'B', 0}, {'B', 1, Op::Send, 0, 2}},
     {1, 3},
     "A1 B1 C1 A2 C2 A3 C3",
     2},
    {"RemovingALaterListenerSkipsIt", {{'A', 1, Op::Remove, 'C', 0}}, {1, 2}, "A1 B1 A2 B2", 2},
    {"RemovingAnEarlierListenerTakesEffectOnTheNextMessage",
     {{'C', 1, Op::Remove, 'A', 0}, {'C', 1, Op::Send, 0, 2}},
     {1},
     "A1 B1 C1 B2 C2",
     2},
    {"AdditionWaitsForTheEndOfTheLoop",
     {{'A', 1, Op::Add, 'D', 0}, {'A', 1, Op::Send, 0, 2}},
     {1, 3},
     "A1 B1 C1 A2 B2 C2 A3 B3 C3 D3",
     4},
    {"RemovedAndReaddedMovesToTheEnd",
     {{'A', 1, Op::Remove, 'B', 0}, {'A', 1, Op::Add, 'B', 0}},
     {1, 2},
     "A1 C1 A2 C2 B2",
     3},
    {"AddedThenRemovedInOneLoopStaysOut",
     {{'A', 1, Op::Add, 'D', 0}, {'A', 1, Op::Remove, 'D', 0}},
     {1, 2},
     "A1 B1 C1 A2 B2 C2",
     3},
    {"AddingAPresentListenerDuringALoopKeepsItsPlace",
     {{'C', 1, Op::Add, 'A', 0}},
     {1, 2},
     "A1 B1 C1 A2 B2 C2",
     3},
    {"DestroyedDuringALoopIsNeverCalledAgain",
     {{'A', 1, Op::Destroy, 'B', 0}, {'A', 1, Op::Send, 0, 2}},
     {1, 3},
     "A1 C1 A2 C2 A3 C3",
     2},
    {"DestroyingItselfDuringALoop",
     {{'B', 1, Op::Send, 0, 2}, {'B', 1, Op::Destroy, 'B', 0}},
     {1},
     "A1 B1 C1 A2 C2",
     2},
    {"AddedThenDestroyedInOneLoopIsNeverAdded",
     {{'A', 1, Op::Add, 'D', 0}, {'A', 1, Op::Destroy, 'D', 0}},
     {1, 2},
     "A1 B1 C1 A2 B2 C2",
     3},
};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MessageSenderDelivery, ::testing::ValuesIn(kDeliveryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets the cancel flag of every close request it receives.
class Vetoer : public iMessageListener
{
public:
    void onMessage(const Message& message) override
    {
        // Messages with another payload or none give a null pointer here and are left alone.
        if (CancelMessage* cancel = message.getDataAs<CancelMessage>())
            cancel->cancelled = true;
    }
};

TEST(MessageSender, SenderReadsBackAVetoOutsideADelivery)
{
    MessageSender bus;
    Vetoer vetoer;
    bus.addListener(&vetoer);
    // The sender keeps its own shared pointer, through which it reads the flag after the message
    // is gone.
    auto request = std::make_shared<CancelMessage>();
    bus.send(Message(MessageId::CloseRequest, request));
    EXPECT_TRUE(request->cancelled);
}

TEST(MessageSender, NoVetoWhenNobodyCancels)
{
    MessageSender bus;
    std::string log;
    Recorder recorder("A", log);
    bus.addListener(&recorder);
    auto request = std::make_shared<CancelMessage>();
    bus.send(Message(MessageId::CloseRequest, request));
    EXPECT_FALSE(request->cancelled);
    // The log holds the numeric id, so this line also fixes the value of CloseRequest at 1026.
    EXPECT_EQ(log, "A1026");
}

TEST(MessageSender, VetoSentDuringADeliveryIsStillPendingWhenSendReturns)
{
    MessageSender bus;
    std::string log;
    Recorder asker("A", log);
    Vetoer vetoer;
    bus.addListener(&asker);
    bus.addListener(&vetoer);
    auto request = std::make_shared<CancelMessage>();
    // Starts as true, so the false expected below proves that the reaction ran and read the flag
    // before the veto.
    bool seenInside = true;
    asker.reactions[1] = [&](const Message&)
    {
        // A delivery is under way, so this send just queues the request; the vetoer sees it after
        // message 1 has finished.
        bus.send(Message(MessageId::CloseRequest, request));
        seenInside = request->cancelled;
    };
    bus.send(Message(1));
    EXPECT_FALSE(seenInside);
    EXPECT_TRUE(request->cancelled);
    EXPECT_EQ(log, "A1 A1026");
}

TEST(MessageSender, AddingTwiceLeavesOneEntry)
{
    struct Case
    {
        const char* name;
        bool firstDuringLoop;
        bool secondDuringLoop;
    };
    // Both additions happen in each case; the flags decide which of them falls inside the delivery
    // of message 1. The entry must stay single whether the earlier addition is already in the list
    // or still pending.
    const Case cases[] = {
        {"both idle", false, false},
        {"during a loop, then after it", true, false},
        {"twice during one loop", true, true},
        {"idle, then during a loop", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MessageSender bus;
        std::string log;
        Recorder trigger("T", log);
        Recorder twice("X", log);
        bus.addListener(&trigger);
        trigger.reactions[1] = [&](const Message&)
        {
            if (c.firstDuringLoop)
                bus.addListener(&twice);
            if (c.secondDuringLoop)
                bus.addListener(&twice);
        };
        if (!c.firstDuringLoop)
            bus.addListener(&twice);
        bus.send(Message(1));
        if (!c.secondDuringLoop)
            bus.addListener(&twice);
        // Whether X hears message 1 depends on the case, so that part of the log is dropped before
        // the comparison.
        log.clear();
        bus.send(Message(2));
        EXPECT_EQ(bus.getListenerCount(), 2);
        EXPECT_EQ(log, "T2 X2");
    }
}

TEST(MessageSender, NullAndUnknownListenersAreIgnored)
{
    MessageSender bus;
    std::string log;
    Recorder known("A", log);
    Recorder stranger("S", log);
    bus.addListener(nullptr);
    bus.addListener(&known);
    bus.removeListener(nullptr);
    // Removing a listener that was never added must not disturb the one that was.
    bus.removeListener(&stranger);
    bus.send(Message(5));
    EXPECT_EQ(log, "A5");
    EXPECT_EQ(bus.getListenerCount(), 1);
}

TEST(MessageSender, DestroyedListenerLeavesEveryBus)
{
    MessageSender first;
    MessageSender second;
    std::string log;
    Recorder stays("A", log);
    auto goes = std::make_unique<Recorder>("B", log);
    for (MessageSender* bus : {&first, &second})
    {
        bus->addListener(&stays);
        bus->addListener(goes.get());
    }
    // No removeListener is called: the destruction itself takes the listener off both buses, so a
    // listener has to keep track of more than one.
    goes.reset();
    EXPECT_EQ(first.getListenerCount(), 1);
    EXPECT_EQ(second.getListenerCount(), 1);
    first.send(Message(1));
    second.send(Message(2));
    EXPECT_EQ(log, "A1 A2");
}

TEST(MessageSender, ListenerOutlivesItsBus)
{
    std::string log;
    Recorder listener("A", log);
    {
        // The bus goes first here. The listener must forget it, or its own destruction at the end
        // of the test would reach for a dead bus.
        MessageSender bus;
        bus.addListener(&listener);
    }
    MessageSender next;
    next.addListener(&listener);
    next.send(Message(3));
    EXPECT_EQ(log, "A3");
}

TEST(MessageSender, BusDestroyedByItsListenerStopsDelivering)
{
    auto bus = std::make_unique<MessageSender>();
    std::string log;
    Recorder destroyer("A", log);
    Recorder after("B", log);
    Recorder pending("D", log);
    bus->addListener(&destroyer);
    bus->addListener(&after);
    destroyer.reactions[1] = [&](const Message&)
    {
        // Leaves a queued message and a pending addition behind when the bus goes. Neither may be
        // carried out, and B, next in line for message 1, is not called either.
        bus->send(Message(2));
        bus->addListener(&pending);
        bus.reset();
    };
    // The reaction empties the unique_ptr while send is still running, so the call goes through a
    // plain pointer, which must not be used after it.
    MessageSender* raw = bus.get();
    raw->send(Message(1));
    EXPECT_EQ(log, "A1");
    // The listeners no longer know the bus: destroying them touches nothing freed.
}

TEST(Message, CopiesShareTheirPayload)
{
    auto data = std::make_shared<TemplateMessageData<bool>>(true);
    Message original(MessageId::DisplayChanged, data);
    Message copy = original;
    EXPECT_EQ(copy.getId(), MessageId::DisplayChanged);
    ASSERT_NE(copy.getDataAs<TemplateMessageData<bool>>(), nullptr);
    // Written through the copy and read back through the original pointer: copying a message does
    // not duplicate its data.
    copy.getDataAs<TemplateMessageData<bool>>()->value = false;
    EXPECT_FALSE(data->value);
    EXPECT_EQ(copy.getDataAs<CancelMessage>(), nullptr);
    // A message made from an id alone has no payload, which gives null just as a payload of
    // another type does.
    EXPECT_EQ(Message(9).getDataAs<MouseMessageData>(), nullptr);
}

TEST(ScrollMessageData, DerivesMagnitudeAndDirection)
{
    struct Case
    {
        float notches;
        float magnitude;
        bool up;
    };
    // The sign is split off into up, so -2 notches give magnitude 2 and up false. Zero counts as
    // up.
    const Case cases[] = {{1.0f, 1.0f, true}, {-2.0f, 2.0f, false}, {0.0f, 0.0f, true}, {-0.5f, 0.5f, false}};
    for (const Case& c : cases)
    {
        ScrollMessageData data(c.notches);
        EXPECT_EQ(data.delta, c.notches);
        EXPECT_EQ(data.magnitude, c.magnitude);
        EXPECT_EQ(data.up, c.up);
    }
}

} // namespace
} // namespace Tovan2
