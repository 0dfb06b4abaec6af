/*
 * Checks the text form of a file manifest, the decision whether a manifest belongs to a given list
 * and product, and the strict decimal reader. Sample supplies one manifest that is composed,
 * parsed again and judged by FitOf. The parser accepts only the exact form ComposeManifest writes,
 * so most refused texts are a valid manifest with a single change.
 */
#include "updater/file_manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Digests are held as 32 raw bytes and become 64 hexadecimal digits in the text. The names contain
// a blank and "~~~", and one file is empty, so that neither is mistaken for a separator or for an
// absent entry.
updater::FileManifest Sample() {
  updater::FileManifest manifest;
  manifest.productDir = "Kelo cs";
  manifest.serial = 1766041234;
  manifest.listDigest = std::string(32, '\x11');
  manifest.files["a b.dll"] = {5000, std::string(32, '\xA0')};
  manifest.files["plugin~~~c.dat"] = {0, std::string(32, '\x02')};
  return manifest;
}

TEST(FileManifest, ReadsWhatItWrites) {
  const std::string text = updater::ComposeManifest(Sample());
  // The order of these four lines is part of the format: product and serial exchanged are refused
  // below.
  const std::string head = "kelo-update-files 1\nproduct Kelo cs\nserial 1766041234\nlist ";
  EXPECT_EQ(text.substr(0, head.size()), head);
  const auto read = updater::ParseManifest(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->productDir, "Kelo cs");
  EXPECT_EQ(read->serial, 1766041234u);
  EXPECT_EQ(read->listDigest, std::string(32, '\x11'));
  ASSERT_EQ(read->files.size(), 2u);
  EXPECT_EQ(read->files.at("a b.dll").size, 5000);
  EXPECT_EQ(read->files.at("a b.dll").digest, std::string(32, '\xA0'));
  EXPECT_EQ(read->files.at("plugin~~~c.dat").size, 0);
}

TEST(FileManifest, RefusesAnythingItDoesNotWrite) {
  const std::string good = updater::ComposeManifest(Sample());
  const std::string digest(64, 'a');
  // A valid head that ends before the file lines, so a refusal below comes from the line added to
  // it.
  const std::string head = "kelo-update-files 1\nproduct p\nserial 1\nlist " + digest + "\n";
  const std::string refused[] = {
      "",
      good.substr(0, good.size() - 1),  // no final line end
      "kelo-update-files 2\nproduct p\nserial 1\nlist " + digest + "\n",
      "kelo-update-files 1\nserial 1\nproduct p\nlist " + digest + "\n",
      "kelo-update-files 1\nproduct p\nserial -1\nlist " + digest + "\n",
      "kelo-update-files 1\nproduct p\nserial 99999999999999999999\nlist " + digest + "\n",
      "kelo-update-files 1\nproduct p\nserial 1\nlist " + digest.substr(2) + "\n",
      head + "file 1 " + digest + "\n",                             // no name
      head + "file x " + digest + " a\n",                           // no size
      head + "file 9999999999999999999 " + digest + " a\n",         // beyond any file
      head + "file 1 " + digest + " a\nfile 2 " + digest + " a\n",  // a name twice
      head + "extra\n",
  };
  for (const std::string& text : refused) EXPECT_FALSE(updater::ParseManifest(text)) << text;
  // The counterpart of the refused file lines: with a size, a full digest and a name used once,
  // the same head is accepted.
  EXPECT_TRUE(updater::ParseManifest(head + "file 1 " + digest + " a\n"));
}

TEST(FileManifest, FitsOnlyItsListItsProductAndNoOlderSerial) {
  const updater::FileManifest manifest = Sample();
  const std::string list(32, '\x11');
  using Fit = updater::ManifestFit;
  EXPECT_EQ(updater::FitOf(manifest, list, "Kelo cs", 0), Fit::kFits);
  EXPECT_EQ(updater::FitOf(manifest, list, "Kelo cs", 1766041234), Fit::kFits) << "the same list again";
  // The last argument is the serial to measure against: an equal one still fits, but one higher
  // makes the manifest older.
  EXPECT_EQ(updater::FitOf(manifest, list, "Kelo cs", 1766041235), Fit::kOlderSerial);
  // The product directory is compared with regard to case.
  EXPECT_EQ(updater::FitOf(manifest, list, "kelo cs", 0), Fit::kOtherProduct);
  EXPECT_EQ(updater::FitOf(manifest, std::string(32, '\x12'), "Kelo cs", 0), Fit::kOtherList);
}

TEST(ReadDecimal, DigitsOnly) {
  EXPECT_EQ(updater::ReadDecimal("0"), 0u);
  EXPECT_EQ(updater::ReadDecimal("1766041234"), 1766041234u);
  // Nineteen nines fit into 64 unsigned bits, whose largest value is 18446744073709551615; twenty
  // nines do not and give nothing. As a file size even nineteen are refused above, being beyond
  // the signed 64-bit range.
  EXPECT_EQ(updater::ReadDecimal("9999999999999999999"), 9999999999999999999u);
  for (const char* text : {"", " 1", "1 ", "+1", "-1", "1a", "99999999999999999999"})
    EXPECT_FALSE(updater::ReadDecimal(text)) << text;
}

}  // namespace
