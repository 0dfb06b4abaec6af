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
  // A private key file of `update-publish keygen`, never inside the release
  // or the served folder: the list is signed, and a signed manifest of the
  // stored files' digests is written beside it. Empty: no signature.
  std::wstring signingKeyFile;
};

// Writes every release file under its stored name into serverDir\<product
// dir>, then (when signing) _update.txt.files with its signature and
// _update.txt.sig, and _update.txt last. Everything is read, checked and
// signed before anything is written; a build that fails leaves the served
// folder as it was. Returns an empty text on success, otherwise what failed.
std::string PublishRelease(const PublishRequest& request);

// Makes a key pair for signing lists: the private key goes to `keyFile`
// (never overwriting one), the public key to `publicKey` (hexadecimal, the
// value of the updater's list key setting). Empty on success, otherwise
// what failed.
std::string MakeSigningKey(const std::wstring& keyFile, std::string& publicKey);

}  // namespace publisher
