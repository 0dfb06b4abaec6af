// Publishing a release: the update list and the stored files of a whole
// update-server folder.
#pragma once
#include <string>

#include "updater/list_writer.h"

namespace publisher {

struct PublishRequest {
  std::wstring releaseDir;
  std::wstring serverDir;    // the folder served as a base address
  std::string softwareName;  // code page 936
  updater::ListOptions list;
  // A private key file of `update-publish keygen`: the list is signed and
  // its signature written beside it. Empty: no signature.
  std::wstring signingKeyFile;
};

// Writes serverDir\<product dir>\_update.txt (and _update.txt.sig when
// signing) and every release file under its stored name. Returns an empty text on success, otherwise what failed.
std::string PublishRelease(const PublishRequest& request);

// Makes a key pair for signing lists: the private key goes to `keyFile`
// (never overwriting one), the public key to `publicKey` (hexadecimal, the
// value of the updater's list key setting). Empty on success, otherwise
// what failed.
std::string MakeSigningKey(const std::wstring& keyFile, std::string& publicKey);

}  // namespace publisher
