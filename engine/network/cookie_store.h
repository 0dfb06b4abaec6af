// The engine's cookie jar file: where it is, whether it may be written.
// UI thread only.
#pragma once
#include <string>

namespace engine {

// Writes the browser's cookies to the jar file, when one is set and it is
// the jar's to write (a file that could not be read is left as it is).
void SaveCookieJar();

// A page may have set cookies (its load has finished): the jar file is
// brought up to date soon after, on the UI thread, when its text changed.
void NoteCookiesMayHaveChanged();

}  // namespace engine
