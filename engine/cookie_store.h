// The engine's cookie jar file: where it is, whether it may be written.
// UI thread only.
#pragma once
#include <string>

namespace engine {

// Writes the browser's cookies to the jar file, when one is set and it is
// the jar's to write (a file that could not be read is left as it is).
void SaveCookieJar();

}  // namespace engine
