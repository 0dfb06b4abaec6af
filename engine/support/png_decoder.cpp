#include "engine/support/png_decoder.h"

#include <cstring>

namespace engine {
namespace {

// Reads a deflate stream's bits, least significant first. Past the end it
// reads zeros and counts them, so decoding loops need no bounds test per bit;
// Overran() tells afterwards whether any of those zeros was used.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : next_(data), end_(data + size) {}

  // At least 56 bits in the buffer afterwards.
  void Refill() {
    if (end_ - next_ >= 8) {
      // Whole words: the bits above count_ are the stream's next bits, so
      // setting them again later changes nothing.
      std::uint64_t word;
      std::memcpy(&word, next_, 8);
      bits_ |= word << count_;
      next_ += (63 - count_) >> 3;
      count_ |= 56;
      return;
    }
    while (count_ <= 56) {
      std::uint64_t byte = 0;
      if (next_ < end_)
        byte = *next_++;
      else
        ++padding_;
      bits_ |= byte << count_;
      count_ += 8;
    }
  }

  std::uint32_t Peek(unsigned n) const { return static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << n) - 1)); }
  void Drop(unsigned n) {
    bits_ >>= n;
    count_ -= n;
  }
  // Up to 32 bits, refilling as needed.
  std::uint32_t Take(unsigned n) {
    if (count_ < n) Refill();
    const std::uint32_t value = Peek(n);
    Drop(n);
    return value;
  }

  bool Overran() const { return count_ < padding_ * 8; }

  // Moves to the next byte boundary and hands the bytes still buffered back
  // to the input; false when padding was already used.
  bool AlignToByte(const std::uint8_t*& position) {
    Drop(count_ & 7);
    const std::size_t buffered = count_ / 8;
    if (buffered < padding_) return false;
    next_ -= buffered - padding_;
    bits_ = 0;
    count_ = 0;
    padding_ = 0;
    position = next_;
    return true;
  }
  void Skip(std::size_t bytes) { next_ += bytes; }
  std::size_t Left() const { return static_cast<std::size_t>(end_ - next_); }

 private:
  const std::uint8_t* next_;
  const std::uint8_t* end_;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
  std::size_t padding_ = 0;
};

constexpr unsigned kMaxCodeBits = 15;

// A canonical Huffman code as one table indexed by the next 15 bits of the
// stream: entry = symbol << 4 | code length, 0 where no code fits.
class HuffmanTable {
 public:
  HuffmanTable() : entries_(std::size_t{1} << kMaxCodeBits) {}

  bool Build(const std::uint8_t* lengths, unsigned count) {
    unsigned perLength[kMaxCodeBits + 1] = {};
    for (unsigned i = 0; i < count; ++i) ++perLength[lengths[i]];
    perLength[0] = 0;
    int left = 1;
    for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) {
      left = left * 2 - static_cast<int>(perLength[bits]);
      if (left < 0) return false;  // more codes than the lengths allow
    }
    unsigned nextCode[kMaxCodeBits + 2] = {};
    for (unsigned bits = 1, code = 0; bits <= kMaxCodeBits; ++bits) {
      code = (code + perLength[bits - 1]) << 1;
      nextCode[bits] = code;
    }
    std::memset(entries_.data(), 0, entries_.size() * sizeof(entries_[0]));
    for (unsigned symbol = 0; symbol < count; ++symbol) {
      const unsigned length = lengths[symbol];
      if (!length) continue;
      const unsigned code = nextCode[length]++;
      unsigned reversed = 0;
      for (unsigned i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
      const auto entry = static_cast<std::uint16_t>(symbol << 4 | length);
      for (std::size_t at = reversed; at < entries_.size(); at += std::size_t{1} << length) entries_[at] = entry;
    }
    return true;
  }

  // The next symbol, or -1 where the bits form no code. Needs 15 bits buffered.
  int Decode(BitReader& reader) const {
    const std::uint16_t entry = entries_[reader.Peek(kMaxCodeBits)];
    if (!entry) return -1;
    reader.Drop(entry & 15u);
    return entry >> 4;
  }

 private:
  std::vector<std::uint16_t> entries_;
};

const std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
// clang-format off
const std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const std::uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                         193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// clang-format on

// The three codes of a block; 192 KB, so kept per thread rather than made per picture.
struct CodeTables {
  HuffmanTable literals;
  HuffmanTable distances;
  HuffmanTable lengthCodes;
};

class Inflater {
 public:
  Inflater(const std::uint8_t* data, std::size_t size, std::uint8_t* out, std::size_t capacity, CodeTables& tables)
      : reader_(data, size),
        out_(out),
        capacity_(capacity),
        literals_(tables.literals),
        distances_(tables.distances),
        lengthCodes_(tables.lengthCodes) {}

  // The deflate blocks; false on damage or when the output would not fit.
  bool Run() {
    for (;;) {
      const std::uint32_t last = reader_.Take(1);
      const std::uint32_t type = reader_.Take(2);
      bool ok = false;
      if (type == 0)
        ok = Stored();
      else if (type == 1)
        ok = FixedCodes() && Codes();
      else if (type == 2)
        ok = DynamicCodes() && Codes();
      if (!ok || reader_.Overran()) return false;
      if (last) return true;
    }
  }

  std::size_t Written() const { return written_; }
  BitReader& Reader() { return reader_; }

 private:
  bool Stored() {
    const std::uint8_t* at = nullptr;
    if (!reader_.AlignToByte(at) || reader_.Left() < 4) return false;
    const unsigned length = at[0] | at[1] << 8;
    const unsigned check = at[2] | at[3] << 8;
    reader_.Skip(4);
    if ((length ^ 0xFFFFu) != check || reader_.Left() < length || capacity_ - written_ < length) return false;
    std::memcpy(out_ + written_, at + 4, length);
    written_ += length;
    reader_.Skip(length);
    return true;
  }

  bool FixedCodes() {
    std::uint8_t lengths[288 + 30];
    std::memset(lengths, 8, 144);
    std::memset(lengths + 144, 9, 112);
    std::memset(lengths + 256, 7, 24);
    std::memset(lengths + 280, 8, 8);
    std::memset(lengths + 288, 5, 30);
    return literals_.Build(lengths, 288) && distances_.Build(lengths + 288, 30);
  }

  bool DynamicCodes() {
    static const std::uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const unsigned literalCount = reader_.Take(5) + 257;
    const unsigned distanceCount = reader_.Take(5) + 1;
    const unsigned lengthCodeCount = reader_.Take(4) + 4;
    if (literalCount > 286 || distanceCount > 30) return false;
    std::uint8_t codeLengths[19] = {};
    for (unsigned i = 0; i < lengthCodeCount; ++i) codeLengths[kOrder[i]] = static_cast<std::uint8_t>(reader_.Take(3));
    if (!lengthCodes_.Build(codeLengths, 19)) return false;
    std::uint8_t lengths[286 + 30] = {};
    for (unsigned i = 0; i < literalCount + distanceCount;) {
      reader_.Refill();
      const int symbol = lengthCodes_.Decode(reader_);
      if (symbol < 0) return false;
      if (symbol < 16) {
        lengths[i++] = static_cast<std::uint8_t>(symbol);
        continue;
      }
      unsigned repeat = 0;
      std::uint8_t value = 0;
      if (symbol == 16) {
        if (i == 0) return false;
        value = lengths[i - 1];
        repeat = 3 + reader_.Take(2);
      } else if (symbol == 17) {
        repeat = 3 + reader_.Take(3);
      } else {
        repeat = 11 + reader_.Take(7);
      }
      if (i + repeat > literalCount + distanceCount) return false;
      std::memset(lengths + i, value, repeat);
      i += repeat;
    }
    if (lengths[256] == 0) return false;  // a block must be able to end
    return literals_.Build(lengths, literalCount) && distances_.Build(lengths + literalCount, distanceCount);
  }

  // One block's symbols. Each round reads at most 15 + 5 + 15 + 13 bits,
  // which one refill provides.
  bool Codes() {
    for (;;) {
      reader_.Refill();
      int symbol = literals_.Decode(reader_);
      if (symbol < 0) return false;
      if (symbol < 256) {
        if (written_ == capacity_) return false;
        out_[written_++] = static_cast<std::uint8_t>(symbol);
        continue;
      }
      if (symbol == 256) return !reader_.Overran();
      symbol -= 257;
      if (symbol >= 29) return false;
      const std::size_t length = kLengthBase[symbol] + reader_.Peek(kLengthExtra[symbol]);
      reader_.Drop(kLengthExtra[symbol]);
      const int code = distances_.Decode(reader_);
      if (code < 0 || code >= 30) return false;
      const std::size_t distance = kDistanceBase[code] + reader_.Peek(kDistanceExtra[code]);
      reader_.Drop(kDistanceExtra[code]);
      if (distance > written_ || length > capacity_ - written_) return false;
      std::uint8_t* to = out_ + written_;
      const std::uint8_t* from = to - distance;
      if (distance >= length) {
        std::memcpy(to, from, length);
      } else {
        // The source overlaps the copy: what is written repeats every
        // `distance` bytes, so each step can copy all that is done so far.
        for (std::size_t done = 0, span = distance; done < length; span = done + distance) {
          const std::size_t n = span < length - done ? span : length - done;
          std::memcpy(to + done, to + done - span, n);
          done += n;
        }
      }
      written_ += length;
      if (reader_.Overran()) return false;
    }
  }

  BitReader reader_;
  std::uint8_t* out_;
  std::size_t capacity_;
  std::size_t written_ = 0;
  HuffmanTable& literals_;
  HuffmanTable& distances_;
  HuffmanTable& lengthCodes_;
};

std::uint32_t Adler32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t a = 1, b = 0;
  while (size) {
    // 5552 bytes is the most that cannot overflow 32 bits between reductions.
    std::size_t block = size < 5552 ? size : 5552;
    size -= block;
    // Sixteen bytes at a time: their sum and their sum weighted by how many
    // of the sixteen steps each one stays in `a`.
    for (; block >= 16; block -= 16, data += 16) {
      std::uint32_t sum = 0, weighted = 0;
      for (unsigned i = 0; i < 16; ++i) {
        sum += data[i];
        weighted += (16 - i) * data[i];
      }
      b += 16 * a + weighted;
      a += sum;
    }
    while (block--) {
      a += *data++;
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return b << 16 | a;
}

std::uint32_t BigEndian32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
         static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes one row's filter in place; `prior` is the row above, unfiltered.
// `same` tells whether the row turned out equal to the one above (known
// cheaply only for the Up filter; false otherwise).
bool Unfilter(std::uint8_t filter, std::uint8_t* __restrict row, const std::uint8_t* __restrict prior,
              std::size_t length, std::size_t bpp, bool& same) {
  same = false;
  switch (filter) {
    case 0:
      return true;
    case 1:
      for (std::size_t i = bpp; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2: {
      // The common filter of page pictures: eight byte-wise sums at a time,
      // each byte's carry kept out of its neighbour. A row of zeros repeats
      // the row above, as the rows of a plain background do.
      std::size_t i = 0;
      std::uint64_t any = 0;
      for (; i + 8 <= length; i += 8) {
        std::uint64_t a, b;
        std::memcpy(&a, row + i, 8);
        std::memcpy(&b, prior + i, 8);
        const std::uint64_t low = 0x7F7F7F7F7F7F7F7Full;
        const std::uint64_t sum = ((a & low) + (b & low)) ^ ((a ^ b) & ~low);
        std::memcpy(row + i, &sum, 8);
        any |= a;
      }
      for (; i < length; ++i) {
        any |= row[i];
        row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
      }
      same = any == 0;
      return true;
    }
    case 3:
      for (std::size_t i = 0; i < bpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + (prior[i] >> 1));
      for (std::size_t i = bpp; i < length; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - bpp] + prior[i]) >> 1));
      return true;
    case 4:
      for (std::size_t i = 0; i < bpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
      for (std::size_t i = bpp; i < length; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + Paeth(row[i - bpp], prior[i], prior[i - bpp]));
      return true;
    default:
      return false;
  }
}

struct FrameHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t bytesPerPixel = 0;  // 3 (RGB) or 4 (RGBA)
};

// The IHDR chunk's body: only what the browser sends, 8-bit RGB or RGBA,
// standard methods, no interlacing, at most 16384 pixels a side.
bool ReadHeaderChunk(const std::uint8_t* body, std::uint32_t length, FrameHeader& header) {
  if (length != 13) return false;
  header.width = BigEndian32(body);
  header.height = BigEndian32(body + 4);
  const std::uint8_t depth = body[8], colour = body[9];
  if (depth != 8 || (colour != 2 && colour != 6) || body[10] || body[11] || body[12]) return false;
  if (header.width == 0 || header.height == 0 || header.width > 16384 || header.height > 16384) return false;
  header.bytesPerPixel = colour == 6 ? 4 : 3;
  return true;
}

// Walks the chunks after the signature up to IEND: the header, and the
// image data joined in `compressed`. False on a damaged chunk, a missing
// header or a critical chunk this decoder does not know (a palette, say).
bool ReadFrameChunks(const std::uint8_t* data, std::size_t size, FrameHeader& header,
                     std::vector<std::uint8_t>& compressed) {
  bool haveHeader = false;
  for (std::size_t at = 8;;) {
    if (size - at < 12) return false;
    const std::uint32_t length = BigEndian32(data + at);
    const std::uint8_t* type = data + at + 4;
    const std::uint8_t* body = data + at + 8;
    if (length > size - at - 12) return false;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (haveHeader || !ReadHeaderChunk(body, length, header)) return false;
      haveHeader = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!haveHeader) return false;
      compressed.insert(compressed.end(), body, body + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      return haveHeader;
    } else if (!(type[0] & 0x20)) {
      return false;
    }
    at += std::size_t{length} + 12;
  }
}

// One unfiltered row of RGB or RGBA pixels as BGRA.
void RowToBgra(const std::uint8_t* in, std::uint32_t width, std::size_t bytesPerPixel, std::uint8_t* out) {
  if (bytesPerPixel == 4) {
    for (std::uint32_t x = 0; x < width; ++x, in += 4, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = in[3];
    }
    return;
  }
  // Whole words: a pixel and the next one's first byte (R, G, B, x),
  // byte-swapped and shifted into B, G, R, then alpha 255; the row's last
  // pixel goes byte by byte, as its word would reach past the data.
  for (std::uint32_t x = 0; x + 1 < width; ++x, in += 3, out += 4) {
    std::uint32_t rgb;
    std::memcpy(&rgb, in, 4);
    const std::uint32_t pixel = __builtin_bswap32(rgb) >> 8 | 0xFF000000u;
    std::memcpy(out, &pixel, 4);
  }
  out[0] = in[2];
  out[1] = in[1];
  out[2] = in[0];
  out[3] = 0xFF;
}

}  // namespace

bool Inflate(const std::uint8_t* data, std::size_t size, std::size_t expected, std::vector<std::uint8_t>& out) {
  // zlib wrapper: method 8 (deflate), no preset dictionary, header check.
  if (size < 6 || (data[0] & 0x0F) != 8 || (data[0] >> 4) > 7 || (data[1] & 0x20) || ((data[0] << 8) | data[1]) % 31)
    return false;
  // Deflate expands at most 1032 to 1: a larger claim is damage, not a picture.
  if (expected / 1032 > size) return false;
  out.resize(expected);
  thread_local CodeTables tables;
  Inflater inflater(data + 2, size - 2, out.data(), expected, tables);
  if (!inflater.Run() || inflater.Written() != expected) return false;
  const std::uint8_t* trailer = nullptr;
  if (!inflater.Reader().AlignToByte(trailer) || inflater.Reader().Left() < 4) return false;
  return BigEndian32(trailer) == Adler32(out.data(), out.size());
}

bool DecodeFramePng(const std::uint8_t* data, std::size_t size, int& width, int& height,
                    std::vector<std::uint8_t>& bgra) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  FrameHeader header;
  thread_local std::vector<std::uint8_t> compressed;
  compressed.clear();
  if (!ReadFrameChunks(data, size, header, compressed)) return false;
  const std::uint32_t w = header.width, h = header.height;
  const std::size_t bpp = header.bytesPerPixel;
  const std::size_t stride = w * bpp;
  thread_local std::vector<std::uint8_t> rows;
  if (!Inflate(compressed.data(), compressed.size(), (stride + 1) * h, rows)) return false;
  thread_local std::vector<std::uint8_t> zeros;
  if (zeros.size() < stride) zeros.assign(stride, 0);

  bgra.resize(static_cast<std::size_t>(w) * h * 4);
  const std::size_t outStride = static_cast<std::size_t>(w) * 4;
  const std::uint8_t* prior = zeros.data();
  for (std::uint32_t y = 0; y < h; ++y) {
    std::uint8_t* row = &rows[y * (stride + 1)];
    bool same = false;
    if (!Unfilter(row[0], row + 1, prior, stride, bpp, same)) return false;
    std::uint8_t* out = &bgra[y * outStride];
    if (same && y > 0)
      std::memcpy(out, out - outStride, outStride);
    else
      RowToBgra(row + 1, w, bpp, out);
    prior = row + 1;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace engine
