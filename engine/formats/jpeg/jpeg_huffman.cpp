#include "formats/jpeg/jpeg_huffman.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Huffman tables by slot: DC tables 0-3, AC tables 4-7.
constexpr int table_slots = 8;

struct huffman_table {
    bool defined = false;
    unsigned char bits[17] = {};  // bits[l]: how many codes of length l
    unsigned char values[256] = {};
    // For decoding (the canonical codes of each length).
    int mincode[17] = {}, maxcode[18] = {}, first_value[17] = {};
};

// A symbol of the scan with the bits that follow its code.
struct token {
    std::uint8_t slot, symbol, extra_length;
    std::uint16_t extra;
};

bool prepare_decoding(huffman_table &t) {
    int code = 0, k = 0;
    for (int l = 1; l <= 16; ++l) {
        t.first_value[l] = k;
        t.mincode[l] = code;
        code += t.bits[l];
        k += t.bits[l];
        t.maxcode[l] = t.bits[l] ? code - 1 : -1;
        if (code > (1 << l)) return false;  // more codes than the length holds
        code <<= 1;
    }
    t.maxcode[17] = 0x7fffffff;
    return k <= 256;
}

class bit_reader {
public:
    bit_reader(const unsigned char *data, std::size_t size, std::size_t at) : data_(data), size_(size), at_(at) {}

    // False at a marker or at the end of the data.
    bool bit(int &out) {
        if (left_ == 0) {
            if (at_ >= size_) return false;
            byte_ = data_[at_];
            if (byte_ == 0xFF) {
                if (at_ + 1 >= size_ || data_[at_ + 1] != 0) return false;
                ++at_;
            }
            ++at_;
            left_ = 8;
        }
        out = (byte_ >> --left_) & 1;
        return true;
    }

    bool bits(int count, int &out) {
        out = 0;
        for (int i = 0; i < count; ++i) {
            int b;
            if (!bit(b)) return false;
            out = (out << 1) | b;
        }
        return true;
    }

    bool symbol(const huffman_table &t, int &out) {
        int code;
        if (!bit(code)) return false;
        int l = 1;
        while (code > t.maxcode[l]) {
            int b;
            if (++l > 16 || !bit(b)) return false;
            code = (code << 1) | b;
        }
        out = t.values[t.first_value[l] + code - t.mincode[l]];
        return true;
    }

    std::size_t at() const { return at_; }

private:
    const unsigned char *data_;
    std::size_t size_, at_;
    unsigned char byte_ = 0;
    int left_ = 0;
};

class bit_writer {
public:
    explicit bit_writer(std::vector<unsigned char> &out) : out_(out) {}

    void put(std::uint32_t value, int count) {
        buffer_ = (buffer_ << count) | (value & ((1u << count) - 1));
        pending_ += count;
        while (pending_ >= 8) {
            pending_ -= 8;
            const unsigned char byte = static_cast<unsigned char>(buffer_ >> pending_);
            out_.push_back(byte);
            if (byte == 0xFF) out_.push_back(0);
        }
    }

    // The last byte filled with ones, as the library ends a scan.
    void finish() {
        if (pending_ > 0) put(0x7F, 7);
        pending_ = 0;
    }

private:
    std::vector<unsigned char> &out_;
    std::uint64_t buffer_ = 0;
    int pending_ = 0;
};

// The library's optimal table for the counts: code lengths by Huffman's procedure, taking the
// larger symbol at equal counts, with a reserved symbol 256 so that no code is all ones, then
// limited to 16 bits. The same procedure walks only the symbols that occur.
bool optimal_table(const long counts[256], huffman_table &t) {
    long freq[257];
    std::memcpy(freq, counts, sizeof(long) * 256);
    freq[256] = 1;
    int codesize[257] = {}, others[257];
    std::fill(std::begin(others), std::end(others), -1);
    int live[257], n = 0;
    for (int i = 0; i <= 256; ++i)
        if (freq[i]) live[n++] = i;
    int used[256], used_count = 0;
    for (int i = 0; i < n; ++i)
        if (live[i] < 256) used[used_count++] = live[i];
    for (;;) {
        int c1 = -1, c2 = -1, c2_at = -1;
        long v = 1000000000L;
        for (int k = 0; k < n; ++k)
            if (freq[live[k]] <= v) v = freq[live[k]], c1 = live[k];
        v = 1000000000L;
        for (int k = 0; k < n; ++k)
            if (freq[live[k]] <= v && live[k] != c1) v = freq[live[k]], c2 = live[k], c2_at = k;
        if (c2 < 0) break;
        freq[c1] += freq[c2];
        freq[c2] = 0;
        std::memmove(live + c2_at, live + c2_at + 1, sizeof(int) * static_cast<std::size_t>(n - c2_at - 1));
        --n;
        ++codesize[c1];
        while (others[c1] >= 0) ++codesize[c1 = others[c1]];
        others[c1] = c2;
        ++codesize[c2];
        while (others[c2] >= 0) ++codesize[c2 = others[c2]];
    }
    constexpr int longest = 32;
    int bits[longest + 1] = {};
    for (int i = 0; i <= 256; ++i) {
        if (!codesize[i]) continue;
        if (codesize[i] > longest) return false;
        ++bits[codesize[i]];
    }
    for (int i = longest; i > 16; --i)
        while (bits[i] > 0) {
            int j = i - 2;
            while (j > 0 && bits[j] == 0) --j;
            if (j == 0) return false;
            bits[i] -= 2;
            ++bits[i - 1];
            bits[j + 1] += 2;
            --bits[j];
        }
    int i = 16;
    while (i > 0 && bits[i] == 0) --i;
    if (i == 0) return false;
    --bits[i];  // the reserved symbol's code
    for (int l = 0; l <= 16; ++l) t.bits[l] = static_cast<unsigned char>(bits[l]);
    // By code length as first assigned, then by symbol.
    std::stable_sort(used, used + used_count, [&](int a, int b) { return codesize[a] < codesize[b]; });
    for (int k = 0; k < used_count; ++k) t.values[k] = static_cast<unsigned char>(used[k]);
    t.defined = true;
    return true;
}

struct frame_component {
    int id, h, v;
};

std::uint16_t u16(const unsigned char *p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// What lies between the markers of the file: bytes kept as they are, or a DHT marker's tables.
struct piece {
    std::size_t from, to;  // bytes of the input, when `tables` is empty
    std::vector<int> tables;
};

}  // namespace

bool jpeg_with_optimal_huffman_tables(const unsigned char *data, std::size_t size, std::vector<unsigned char> &out) {
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    huffman_table tables[table_slots];
    std::vector<piece> pieces;
    std::vector<frame_component> frame;
    int width = 0, height = 0;
    std::size_t at = 2, scan_from = 0;
    int scan_components[4], scan_dc[4], scan_ac[4], scan_count = 0;
    pieces.push_back({0, 2, {}});
    // The markers up to the scan.
    while (!scan_from) {
        if (at + 4 > size || data[at] != 0xFF) return false;
        const int marker = data[at + 1];
        const std::size_t length = u16(data + at + 2);
        if (length < 2 || at + 2 + length > size) return false;
        const unsigned char *p = data + at + 4, *end = data + at + 2 + length;
        if (marker == 0xC4) {
            piece tables_here{0, 0, {}};
            while (p < end) {
                if (end - p < 17) return false;
                const int table_class = p[0] >> 4, id = p[0] & 15;
                if (table_class > 1 || id > 3) return false;
                huffman_table &t = tables[table_class * 4 + id];
                int count = 0;
                t.bits[0] = 0;
                for (int l = 1; l <= 16; ++l) count += t.bits[l] = p[l];
                if (count > 256 || end - p < 17 + count) return false;
                std::memcpy(t.values, p + 17, static_cast<std::size_t>(count));
                if (!prepare_decoding(t)) return false;
                t.defined = true;
                tables_here.tables.push_back(table_class * 4 + id);
                p += 17 + count;
            }
            pieces.push_back(tables_here);
        } else {
            if (marker == 0xC0 || marker == 0xC1) {
                if (!frame.empty() || length < 8 || p[0] != 8) return false;
                height = u16(p + 1);
                width = u16(p + 3);
                const int n = p[5];
                if (n < 1 || n > 4 || length != 8u + 3u * n || width < 1 || height < 1) return false;
                for (int c = 0; c < n; ++c) {
                    const unsigned char *e = p + 6 + 3 * c;
                    const int h = e[1] >> 4, v = e[1] & 15;
                    if (h < 1 || h > 4 || v < 1 || v > 4) return false;
                    frame.push_back({e[0], h, v});
                }
            } else if (marker == 0xDA) {
                if (frame.empty() || length < 6) return false;
                scan_count = p[0];
                if (scan_count < 1 || scan_count > 4 || length != 6u + 2u * scan_count) return false;
                for (int c = 0; c < scan_count; ++c) {
                    int found = -1;
                    for (std::size_t f = 0; f < frame.size(); ++f)
                        if (frame[f].id == p[1 + 2 * c]) found = static_cast<int>(f);
                    if (found < 0) return false;
                    scan_components[c] = found;
                    scan_dc[c] = p[2 + 2 * c] >> 4;
                    scan_ac[c] = 4 + (p[2 + 2 * c] & 15);
                    if (scan_dc[c] > 3 || scan_ac[c] > 7 || !tables[scan_dc[c]].defined || !tables[scan_ac[c]].defined)
                        return false;
                }
                const unsigned char *s = p + 1 + 2 * scan_count;
                // One sequential scan of every component.
                if (s[0] != 0 || s[1] != 63 || s[2] != 0 || scan_count != static_cast<int>(frame.size())) return false;
                scan_from = at + 2 + length;
            } else if (marker == 0xDD || (marker >= 0xC2 && marker <= 0xCF) || marker == 0xD8 || marker == 0xD9 ||
                       (marker >= 0xD0 && marker <= 0xD7)) {
                return false;  // restarts, other kinds of frame, arithmetic coding, or misplaced
            }
            pieces.push_back({at, at + 2 + length, {}});
        }
        at += 2 + length;
    }

    // The scan's symbols, block by block.
    int h_max = 1, v_max = 1;
    for (const frame_component &c : frame) h_max = std::max(h_max, c.h), v_max = std::max(v_max, c.v);
    long mcus_across, mcus_down;
    if (scan_count == 1) {
        const frame_component &c = frame[static_cast<std::size_t>(scan_components[0])];
        mcus_across = ((static_cast<long>(width) * c.h + h_max - 1) / h_max + 7) / 8;
        mcus_down = ((static_cast<long>(height) * c.v + v_max - 1) / v_max + 7) / 8;
    } else {
        mcus_across = (width + 8L * h_max - 1) / (8L * h_max);
        mcus_down = (height + 8L * v_max - 1) / (8L * v_max);
    }
    std::vector<token> tokens;
    tokens.reserve(static_cast<std::size_t>(size) * 2);
    long counts[table_slots][256] = {};
    bit_reader in(data, size, scan_from);
    for (long m = mcus_across * mcus_down; m > 0; --m)
        for (int c = 0; c < scan_count; ++c) {
            const frame_component &f = frame[static_cast<std::size_t>(scan_components[c])];
            const int blocks = scan_count == 1 ? 1 : f.h * f.v;
            for (int b = 0; b < blocks; ++b) {
                int s, extra;
                if (!in.symbol(tables[scan_dc[c]], s) || s > 11 || !in.bits(s, extra)) return false;
                tokens.push_back({static_cast<std::uint8_t>(scan_dc[c]), static_cast<std::uint8_t>(s),
                                  static_cast<std::uint8_t>(s), static_cast<std::uint16_t>(extra)});
                ++counts[scan_dc[c]][s];
                for (int k = 1; k < 64;) {
                    int rs;
                    if (!in.symbol(tables[scan_ac[c]], rs)) return false;
                    const int run = rs >> 4, length = rs & 15;
                    extra = 0;
                    if (length == 0 && run != 15) {
                        if (run != 0) return false;
                        k = 64;  // the end of the block
                    } else {
                        k += length == 0 ? 16 : run + 1;
                        if (k > 64 || length > 10 || (length && !in.bits(length, extra))) return false;
                    }
                    tokens.push_back({static_cast<std::uint8_t>(scan_ac[c]), static_cast<std::uint8_t>(rs),
                                      static_cast<std::uint8_t>(length), static_cast<std::uint16_t>(extra)});
                    ++counts[scan_ac[c]][rs];
                }
            }
        }
    // Nothing follows the scan but the end of the file.
    const std::size_t scan_end = in.at();
    if (scan_end + 2 != size || data[scan_end] != 0xFF || data[scan_end + 1] != 0xD9) return false;

    // The tables made for these symbols, in the place of those given.
    bool used[table_slots] = {};
    for (int c = 0; c < scan_count; ++c) used[scan_dc[c]] = used[scan_ac[c]] = true;
    huffman_table optimal[table_slots];
    std::uint16_t codes[table_slots][256] = {};
    std::uint8_t lengths[table_slots][256] = {};
    for (int slot = 0; slot < table_slots; ++slot) {
        if (tables[slot].defined != used[slot]) return false;
        if (!used[slot] || !optimal_table(counts[slot], optimal[slot])) {
            if (used[slot]) return false;
            continue;
        }
        int code = 0, k = 0;
        for (int l = 1; l <= 16; ++l, code <<= 1)
            for (int i = 0; i < optimal[slot].bits[l]; ++i, ++k, ++code) {
                codes[slot][optimal[slot].values[k]] = static_cast<std::uint16_t>(code);
                lengths[slot][optimal[slot].values[k]] = static_cast<std::uint8_t>(l);
            }
    }

    out.clear();
    out.reserve(size);
    for (const piece &p : pieces) {
        if (p.tables.empty()) {
            out.insert(out.end(), data + p.from, data + p.to);
            continue;
        }
        std::size_t length = 2;
        for (int slot : p.tables) {
            length += 17;  // the table's class and number, and its 16 counts
            for (int l = 1; l <= 16; ++l) length += optimal[slot].bits[l];
        }
        out.insert(out.end(), {0xFF, 0xC4, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)});
        for (int slot : p.tables) {
            out.push_back(static_cast<unsigned char>((slot / 4) << 4 | (slot % 4)));
            int count = 0;
            for (int l = 1; l <= 16; ++l) out.push_back(optimal[slot].bits[l]), count += optimal[slot].bits[l];
            out.insert(out.end(), optimal[slot].values, optimal[slot].values + count);
        }
    }
    bit_writer bits(out);
    for (const token &t : tokens) {
        const int length = lengths[t.slot][t.symbol];
        if (!length) return false;
        bits.put(codes[t.slot][t.symbol], length);
        if (t.extra_length) bits.put(t.extra, t.extra_length);
    }
    bits.finish();
    out.push_back(0xFF);
    out.push_back(0xD9);
    return true;
}
