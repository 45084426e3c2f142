// The undo stack: runs of linked entries undone and redone as a whole, the
// bound of done entries, and a full stack that drops its oldest whole run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "policies/clsUndo.h"

namespace {

// An action that writes "+name" when performed and "-name" when reverted.
class Recorded : public clsUndoAction {
  public:
    Recorded(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void DoForward() override { log_.push_back("+" + name_); }
    void DoBackward() override { log_.push_back("-" + name_); }

  private:
    std::string name_;
    std::vector<std::string>& log_;
};

class Undo : public ::testing::Test {
  protected:
    // Pushes one action per letter; an upper-case letter starts an operation, a lower-case one is linked.
    void Push(const std::string& letters) {
        for (char c : letters)
            stack.AddUndoAction(std::make_shared<Recorded>(std::string(1, c), log), c >= 'a' && c <= 'z');
    }
    std::string Log() {
        std::string s;
        for (auto& e : log) s += e;
        log.clear();
        return s;
    }
    clsUndo stack;
    std::vector<std::string> log;
};

TEST_F(Undo, AnEmptyStackDoesNothing) {
    EXPECT_EQ(stack.MaxSteps(), 50);
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_FALSE(stack.CanRedo());
    stack.Undo();
    stack.Redo();
    EXPECT_EQ(Log(), "");
}

TEST_F(Undo, OperationsAreUndoneAndRedoneAsAWhole) {
    struct Case {
        const char* pushed;
        int undos, redos;
        const char* log;
        bool canUndo, canRedo;
    };
    const Case cases[] = {
        {"ABC", 1, 0, "-C", true, true},
        {"Abc", 1, 0, "-c-b-A", false, true},
        {"Abc", 1, 1, "-c-b-A+A+b+c", true, false},
        {"AbCd", 1, 0, "-d-C", true, true},
        {"AbCd", 2, 0, "-d-C-b-A", false, true},
        {"AbCd", 2, 1, "-d-C-b-A+A+b", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pushed + std::string(" undo ") + std::to_string(c.undos) + " redo " +
                     std::to_string(c.redos));
        stack.Clear();
        Push(c.pushed);
        for (int i = 0; i < c.undos; ++i) stack.Undo();
        for (int i = 0; i < c.redos; ++i) stack.Redo();
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(stack.CanUndo(), c.canUndo);
        EXPECT_EQ(stack.CanRedo(), c.canRedo);
    }
}

TEST_F(Undo, APushAfterAnUndoDiscardsTheUndonePart) {
    Push("ABC");
    stack.Undo();
    EXPECT_TRUE(stack.CanRedo());
    Push("D");
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(stack.Top(), 3);
    stack.Undo();
    stack.Undo();
    EXPECT_EQ(Log(), "-C-D-B");
}

TEST_F(Undo, AFullStackDropsItsOldestEntry) {
    for (int i = 0; i < 51; ++i)
        stack.AddUndoAction(std::make_shared<Recorded>(std::to_string(i), log), false);
    EXPECT_EQ(stack.Position(), 50);
    for (int i = 0; i < 50; ++i) stack.Undo();
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_EQ(log.front(), "-50");
    EXPECT_EQ(log.back(), "-1");

    stack.Clear();
    stack.MaxSteps(1);
    Push("AB");
    EXPECT_EQ(stack.Position(), 1);
    log.clear();
    stack.Undo();
    EXPECT_EQ(Log(), "-B");
    EXPECT_EQ(stack.MaxSteps(), 1);
}

// A run cut by the bound would come back in part (a moved rule twice): the
// whole oldest run goes.
TEST_F(Undo, AFullStackDropsTheWholeOldestRun) {
    stack.MaxSteps(4);
    Push("AbCD");
    Push("E");
    EXPECT_EQ(stack.Position(), 3);
    EXPECT_FALSE(stack.LinkedAt(0));
    for (int i = 0; i < 4; ++i) stack.Undo();
    EXPECT_EQ(Log(), "-E-D-C");
    EXPECT_FALSE(stack.CanUndo());
}

TEST_F(Undo, LoweringTheBoundDropsNothing) {
    Push("ABC");
    stack.MaxSteps(2);
    Push("D");
    EXPECT_EQ(stack.Position(), 4);
    stack.Clear();
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(stack.MaxSteps(), 2);
}

// A failing action counts as undone; the rest of its run stays done.
TEST_F(Undo, AFailingActionStopsItsRun) {
    struct Failing : clsUndoAction {
        void DoBackward() override { throw std::runtime_error("fails"); }
    };
    Push("A");
    stack.AddUndoAction(std::make_shared<Failing>(), true);
    EXPECT_THROW(stack.Undo(), std::runtime_error);
    EXPECT_EQ(stack.Position(), 1);
    EXPECT_EQ(Log(), "");
}

}  // namespace
