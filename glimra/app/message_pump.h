// Letting window messages run in the middle of long work.
#ifndef GLIMRA_APP_MESSAGE_PUMP_H
#define GLIMRA_APP_MESSAGE_PUMP_H

// Dispatches the messages waiting for any window until none waits or
// quitRequested is set; answers quitRequested. A quit message met here is
// posted again for the main loop and ends the work (quitRequested set).
bool pumpMessages();

#endif
