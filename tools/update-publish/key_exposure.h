// Whether the signing key file lies where it would be published: in the
// release folder (it would be listed and stored) or in the served folder (a
// web server would hand it out). Compared by file identity (volume and file
// index), not by path text, so an 8.3 name, a junction, a subst drive or a
// second hard link of the same file does not slip past.
#pragma once
#include <string>

namespace publisher {

// Empty when the key file lies in neither folder; otherwise why it is
// refused (also when the key file itself cannot be found).
std::string KeyExposure(const std::wstring& keyFile, const std::wstring& releaseDir, const std::wstring& serverDir);

}  // namespace publisher
