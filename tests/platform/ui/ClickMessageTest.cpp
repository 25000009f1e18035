/*
 * Checks how a button click becomes a named message and which entity receives it. The tests bind a
 * message to a button nested two levels deep, raise its click event directly and read what the
 * recorders wrote to a shared journal. Without a target the message climbs the ancestors to the
 * first one that answers; with a target it goes straight there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/RecordingComponent.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/ClickMessage.h"
#include "platform/ui/UIButton.h"
#include "support/TestWorld.h"

using engine::LogCapture;
using engine::LogLevel;
using testing_support::TestWorld;

namespace {

// A screen (root) holding a row (with a receiver of its own) holding a button:
//   Screen [Recorder "screen"] / Row [Recorder "row"] / Button [UIButton, ClickMessage "Ping"]
class ClickMessageTest : public ::testing::Test {
protected:
    // The journal pointer is set before the first recorder is added. The row gets no recorder
    // here; the test that needs one adds it, so until then a click passes the row and reaches the
    // screen.
    ClickMessageTest() {
        engine::registerComponent<Recorder>();
        Recorder::journal = &journal;
        screen.addComponent<Recorder>().label = "screen";
        row.setParent(&screen, false);
        button.setParent(&row, false);
        button.addComponent<engine::UIButton>();
    }
    // Members are destroyed in reverse order, so the journal goes before the world that owns the
    // recorders. Clearing the static pointer first keeps them from writing to a dead vector.
    ~ClickMessageTest() override { Recorder::journal = nullptr; }

    std::vector<std::string> pings() const {
        std::vector<std::string> out;
        for (const std::string& line : journal)
            if (line.ends_with(":Ping")) out.push_back(line);
        return out;
    }
    engine::ClickMessage& bind(const std::string& message) {
        engine::ClickMessage& m = button.addComponent<engine::ClickMessage>();
        m.message = message;
        return m;
    }
    void click() { button.getComponent<engine::UIButton>()->onClick.raise(); }

    // The world must stay declared before the entity references, which are initialized from it.
    TestWorld tw;
    std::vector<std::string> journal;
    engine::Entity& screen = tw.world().createEntity("Screen");
    engine::Entity& row = tw.world().createEntity("Row");
    engine::Entity& button = tw.world().createEntity("Button");
};

TEST_F(ClickMessageTest, AClickReachesTheNearestAncestorThatAnswers) {
    bind("Ping");
    click();
    EXPECT_EQ(pings(), std::vector<std::string>{"screen:Ping"});
    row.addComponent<Recorder>().label = "row";
    click();
    EXPECT_EQ(pings(), (std::vector<std::string>{"screen:Ping", "row:Ping"})) << "the nearest one, and only it";
}

TEST_F(ClickMessageTest, AGivenTargetIsUsedWhereverItIs) {
    engine::Entity& elsewhere = tw.world().createEntity("Elsewhere");
    elsewhere.addComponent<Recorder>().label = "elsewhere";
    bind("Ping").target = &elsewhere;
    click();
    EXPECT_EQ(pings(), std::vector<std::string>{"elsewhere:Ping"});
}

TEST_F(ClickMessageTest, NoReceiverIsAWarningAndADisabledBindingHearsNoClick) {
    engine::ClickMessage& m = bind("Pong");
    LogCapture log;
    click();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Button Screen/Row/Button: nothing above it answers Pong"));
    m.message = "Ping";
    m.setEnabled(false);
    click();
    EXPECT_TRUE(pings().empty());
    m.setEnabled(true);
    click();
    // Exactly one ping shows that switching the binding off and on again does not make it hear a
    // click twice.
    EXPECT_EQ(pings().size(), 1u);
}

}  // namespace
