#pragma once
// The version of the data-file layout this program reads and writes.

namespace CrvnBas {

// As the template keeps it in its header (the engine's user version, set in
// resources/schema). A book whose header gives a higher one was made by a
// later version of the program.
inline constexpr int kLayoutVersion = 0;

} // namespace CrvnBas
