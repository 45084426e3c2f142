// Every global of the console put back as a fresh program has it: the forms
// model, the settings store (in memory), the busy stack, the engine's event
// poster, network hooks, connector and limits, the console's root object and demo flag, the
// error path's fakes and current error, the frame's program state, the clock,
// the locale, the mail and process services. Call it in SetUp and TearDown.
#pragma once

namespace support {

// A restart of the program keeps the user's settings (the store stays).
enum class Settings { Fresh, Kept };
void ResetConsole(Settings settings = Settings::Fresh);

}  // namespace support
