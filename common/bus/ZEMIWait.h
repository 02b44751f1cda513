#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

namespace platform { class Event; }

// Waits that keep the calling thread's messages flowing, so that windows of the waiting thread
// go on receiving bus deliveries and timers while a worker or another thread finishes.
// A thread without an event loop simply waits.

// True when the event was signalled within `milliseconds` (-1: without limit). An auto-reset
// event is consumed. A time-out of 0 returns false without looking at the event.
bool ZEMIWaitForSingleEvent(platform::Event* event, long milliseconds);

// Pumps messages for the given time; false and no pause for -1.
bool ZEMISleepEx(long milliseconds);

// Pumps messages for the given time; does nothing for -1.
void SleepMsg(long milliseconds);

// Pumps messages until the time is up: 1 when the event was seen signalled after pumping or the
// last wait ran out, 0 when the elapsed-time check ended it.
int SleepMsgEvent(platform::Event* event, long milliseconds);

// Names a thread for debuggers; always true.
bool ZEMISetThreadName(const QByteArray& name, quint32 threadId);
