// The one user-interface thread's event loop: posted events, timers on a
// virtual clock, DoEvents. Headless, time only moves when a test (or the view,
// from its real clock) calls AdvanceTime; nothing ever sleeps.
#pragma once

#include <cstdint>
#include <functional>

namespace ui {

class Timer;

// Runs what is pending once: the view's input, the events posted before the
// call, and the timers that are due now (each at most once).
void DoEvents();
// Queues work for the next turn of the loop; callable from any thread (the
// work runs on the loop's thread).
void Post(std::function<void()> fn);
size_t PendingEvents();

// Waiting for something outside the program (an answer of the network): each
// turn runs the view's painting and other work that is not a person's input,
// the posted events and the timers due now; a person's input is kept until the
// outermost wait ends, except Esc, for which WaitTurn answers True. Waits nest.
void BeginWait();
bool WaitTurn();
void EndWait();
int WaitDepth();

// Milliseconds of virtual time since the last reset.
int64_t Now();
// The virtual time at which the next running timer is due; -1 when none runs.
int64_t NextTimerDue();
// Moves the clock forward; every timer due on the way fires at its due time, in
// order (equal times: the timer enabled first), with posted events run after
// each tick. Raises 28 when more than 100000 ticks would be needed.
void AdvanceTime(int64_t ms);

namespace detail {
void ScheduleTimer(Timer& t);
void UnscheduleTimer(Timer& t);
void ResetLoop();
// Every timer due now ticks once.
void RunDueTimers();
// The depth of nested modal loops.
int& ModalDepth();
}  // namespace detail

}  // namespace ui
