#include "formats/jpeg/jpeg_huffman.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Huffman tables by slot: DC tables 0-3, AC tables 4-7.
constexpr int table_slots = 8;

// The bits a decoding table looks ahead: most codes of a scan are this short.
constexpr int ahead_bits = 9;

// A table as a DHT marker gives it.
struct table_counts {
    unsigned char bits[17];  // bits[l]: how many codes of length l
    unsigned char values[256];
};

// A table read from the file, prepared for decoding. Only `defined` starts set: the rest is filled
// when the table is read.
struct huffman_table : table_counts {
    bool defined = false;
    // For decoding: the canonical codes of each length, and for each 9 bits that begin a code of
    // up to 9 bits, its length and symbol (length << 8 | symbol), else 0.
    int mincode[17], maxcode[18], first_value[17];
    std::uint16_t ahead[1 << ahead_bits];
};

// How often each symbol of a table occurs, and which occur, in the order first met.
struct symbol_counts {
    std::uint32_t count[256];
    unsigned char seen[256];
    int seen_count = 0;

    void add(int symbol) {
        if (count[symbol]++ == 0) seen[seen_count++] = static_cast<unsigned char>(symbol);
    }
};

// A symbol of the scan with the bits that follow its code.
struct token {
    std::uint8_t slot, symbol, extra_length;
    std::uint16_t extra;
};

bool prepare_decoding(huffman_table &t) {
    int code = 0, k = 0;
    std::memset(t.ahead, 0, sizeof t.ahead);
    for (int l = 1; l <= 16; ++l) {
        t.first_value[l] = k;
        t.mincode[l] = code;
        // More codes than the length holds, with no code all ones: the library's decoder refuses
        // such a table, and a file it refuses is not made readable here.
        if (code + t.bits[l] >= (1 << l)) return false;
        if (l <= ahead_bits)
            for (int i = 0; i < t.bits[l]; ++i) {
                const int from = (code + i) << (ahead_bits - l), to = (code + i + 1) << (ahead_bits - l);
                const std::uint16_t entry = static_cast<std::uint16_t>(l << 8 | t.values[k + i]);
                std::fill(t.ahead + from, t.ahead + to, entry);
            }
        code += t.bits[l];
        k += t.bits[l];
        t.maxcode[l] = t.bits[l] ? code - 1 : -1;
        code <<= 1;
    }
    t.maxcode[17] = 0x7fffffff;
    return k <= 256;
}

// The scan's bits, taken from a 64-bit store refilled a byte at a time. A stuffed zero after 0xFF is
// dropped; a marker or the end of the data ends the bits, and asking past them fails.
class bit_reader {
public:
    bit_reader(const unsigned char *data, std::size_t size, std::size_t at) : data_(data), size_(size), at_(at) {}

    bool symbol(const huffman_table &t, int &out) {
        fill();
        // The next 16 bits, left-aligned; bits past the end read as zeros and are refused below.
        const std::uint32_t ahead = held_ >= 16 ? static_cast<std::uint32_t>(store_ >> (held_ - 16)) & 0xFFFF
                                                : static_cast<std::uint32_t>(store_ << (16 - held_)) & 0xFFFF;
        int l;
        const std::uint16_t entry = t.ahead[ahead >> (16 - ahead_bits)];
        if (entry) {
            l = entry >> 8;
            out = entry & 0xFF;
        } else {
            l = ahead_bits + 1;
            while (static_cast<int>(ahead >> (16 - l)) > t.maxcode[l])
                if (++l > 16) return false;
            out = t.values[t.first_value[l] + static_cast<int>(ahead >> (16 - l)) - t.mincode[l]];
        }
        if (l > held_) return false;
        held_ -= l;
        return true;
    }

    bool bits(int count, int &out) {
        if (count == 0) {
            out = 0;
            return true;
        }
        fill();
        if (count > held_) return false;
        held_ -= count;
        out = static_cast<int>(store_ >> held_) & ((1 << count) - 1);
        return true;
    }

    // Where the bytes not yet taken into the store begin, once every bit of them is used.
    std::size_t at() const { return at_ - static_cast<std::size_t>(held_ / 8) - stuffed_in_store(); }

private:
    void fill() {
        while (held_ <= 56 && !ended_) {
            if (at_ >= size_) {
                ended_ = true;
                break;
            }
            const unsigned char byte = data_[at_];
            if (byte == 0xFF) {
                if (at_ + 1 >= size_ || data_[at_ + 1] != 0) {
                    ended_ = true;
                    break;
                }
                ++at_;
                stuffed_ = (stuffed_ << 1) | 1;
            } else {
                stuffed_ <<= 1;
            }
            ++at_;
            store_ = (store_ << 8) | byte;
            held_ += 8;
        }
    }

    // The stuffed zeros behind the whole bytes still held.
    std::size_t stuffed_in_store() const {
        const std::uint64_t whole_bytes = (std::uint64_t{1} << (held_ / 8)) - 1;  // at most eight
        return static_cast<std::size_t>(std::popcount(stuffed_ & whole_bytes));
    }

    const unsigned char *data_;
    std::size_t size_, at_;
    std::uint64_t store_ = 0, stuffed_ = 0;  // stuffed_: one bit a byte held, set where a zero followed
    int held_ = 0;
    bool ended_ = false;
};

// Bits into a buffer sized beforehand, with a zero stuffed after every 0xFF.
class bit_writer {
public:
    explicit bit_writer(unsigned char *to) : to_(to) {}

    void put(std::uint32_t value, int count) {
        buffer_ = (buffer_ << count) | (value & ((std::uint64_t{1} << count) - 1));
        pending_ += count;
        while (pending_ >= 8) {
            pending_ -= 8;
            const unsigned char byte = static_cast<unsigned char>(buffer_ >> pending_);
            *to_++ = byte;
            if (byte == 0xFF) *to_++ = 0;
        }
    }

    // The last byte filled with ones, as the library ends a scan.
    unsigned char *finish() {
        if (pending_ > 0) put(0x7F, 7);
        pending_ = 0;
        return to_;
    }

private:
    unsigned char *to_;
    std::uint64_t buffer_ = 0;
    int pending_ = 0;
};

// The library's optimal table for the counts: code lengths by Huffman's procedure, with a reserved
// symbol 256 so that no code is all ones, then limited to 16 bits. The library joins the two
// rarest symbols at each step, the larger symbol first among equal counts; a heap ordered the same
// way joins the same pairs, and only the symbols that occur take part.
bool optimal_table(const symbol_counts &counts, table_counts &t) {
    std::uint64_t freq[257];
    int codesize[257], others[257], heap[257], n = 0;
    for (int k = 0; k < counts.seen_count; ++k) {
        const int s = counts.seen[k];
        freq[s] = counts.count[s];
        codesize[s] = 0;
        others[s] = -1;
        heap[n++] = s;
    }
    freq[256] = 1;
    codesize[256] = 0;
    others[256] = -1;
    heap[n++] = 256;
    // std::*_heap keeps the greatest on top: "greater" here is the rarer, then the larger symbol.
    const auto later = [&freq](int a, int b) { return freq[a] != freq[b] ? freq[a] > freq[b] : a < b; };
    std::make_heap(heap, heap + n, later);
    while (n > 1) {
        std::pop_heap(heap, heap + n, later);
        int c1 = heap[--n];
        std::pop_heap(heap, heap + n, later);
        int c2 = heap[--n];
        freq[c1] += freq[c2];
        heap[n++] = c1;
        std::push_heap(heap, heap + n, later);
        ++codesize[c1];
        while (others[c1] >= 0) ++codesize[c1 = others[c1]];
        others[c1] = c2;
        ++codesize[c2];
        while (others[c2] >= 0) ++codesize[c2 = others[c2]];
    }
    constexpr int longest = 32;
    int bits[longest + 1] = {};
    if (codesize[256] > longest) return false;
    ++bits[codesize[256]];
    for (int k = 0; k < counts.seen_count; ++k) {
        const int size = codesize[counts.seen[k]];
        if (size > longest) return false;
        ++bits[size];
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
    unsigned char symbols[256];
    std::copy(counts.seen, counts.seen + counts.seen_count, symbols);
    std::sort(symbols, symbols + counts.seen_count);
    int first_of_length[longest + 1] = {}, shorter = 0;
    for (int k = 0; k < counts.seen_count; ++k) ++first_of_length[codesize[symbols[k]]];
    for (int l = 1; l <= longest; ++l) {
        const int of_length = first_of_length[l];
        first_of_length[l] = shorter;
        shorter += of_length;
    }
    for (int k = 0; k < counts.seen_count; ++k) t.values[first_of_length[codesize[symbols[k]]]++] = symbols[k];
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
    // The file's tables, prepared for decoding; kept on the thread for the next file.
    static thread_local huffman_table decoding[table_slots];
    bool defined[table_slots] = {};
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
                const int slot = table_class * 4 + id;
                huffman_table &t = decoding[slot];
                int count = 0;
                for (int l = 1; l <= 16; ++l) count += p[l];
                if (count > 256 || end - p < 17 + count) return false;
                if (table_class == 0)  // a DC difference has at most 15 bits
                    for (int i = 0; i < count; ++i)
                        if (p[17 + i] > 15) return false;
                // The encoder writes the same tables into every file: those read last stay prepared.
                if (!t.defined || std::memcmp(t.bits + 1, p + 1, 16) != 0 || std::memcmp(t.values, p + 17, count) != 0) {
                    t.bits[0] = 0;
                    std::memcpy(t.bits + 1, p + 1, 16);
                    std::memcpy(t.values, p + 17, static_cast<std::size_t>(count));
                    t.defined = prepare_decoding(t);
                    if (!t.defined) return false;
                }
                defined[slot] = true;
                tables_here.tables.push_back(slot);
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
                    if (scan_dc[c] > 3 || scan_ac[c] > 7 || !defined[scan_dc[c]] || !defined[scan_ac[c]])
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
    // A symbol and its bits take some eight bits of the scan: room for as many symbols as the scan
    // has bytes.
    std::vector<token> tokens;
    tokens.reserve(size - scan_from + 64);
    symbol_counts counts[table_slots];
    for (int c = 0; c < scan_count; ++c) {
        std::memset(counts[scan_dc[c]].count, 0, sizeof counts[0].count);
        std::memset(counts[scan_ac[c]].count, 0, sizeof counts[0].count);
    }
    bit_reader in(data, size, scan_from);
    for (long m = mcus_across * mcus_down; m > 0; --m)
        for (int c = 0; c < scan_count; ++c) {
            const frame_component &f = frame[static_cast<std::size_t>(scan_components[c])];
            const int blocks = scan_count == 1 ? 1 : f.h * f.v;
            const int dc = scan_dc[c], ac = scan_ac[c];
            for (int b = 0; b < blocks; ++b) {
                int s, extra;
                if (!in.symbol(decoding[dc], s) || s > 11 || !in.bits(s, extra)) return false;
                tokens.push_back({static_cast<std::uint8_t>(dc), static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s),
                     static_cast<std::uint16_t>(extra)});
                counts[dc].add(s);
                for (int k = 1; k < 64;) {
                    int rs;
                    if (!in.symbol(decoding[ac], rs)) return false;
                    const int run = rs >> 4, length = rs & 15;
                    extra = 0;
                    if (length == 0 && run != 15) {
                        if (run != 0) return false;
                        k = 64;  // the end of the block
                    } else {
                        k += length == 0 ? 16 : run + 1;
                        if (k > 64 || length > 10 || !in.bits(length, extra)) return false;
                    }
                    tokens.push_back({static_cast<std::uint8_t>(ac), static_cast<std::uint8_t>(rs), static_cast<std::uint8_t>(length),
                         static_cast<std::uint16_t>(extra)});
                    counts[ac].add(rs);
                }
            }
        }
    // Nothing follows the scan but the end of the file.
    const std::size_t scan_end = in.at();
    if (scan_end + 2 != size || data[scan_end] != 0xFF || data[scan_end + 1] != 0xD9) return false;

    // The tables made for these symbols, in the place of those given.
    bool used[table_slots] = {};
    for (int c = 0; c < scan_count; ++c) used[scan_dc[c]] = used[scan_ac[c]] = true;
    table_counts optimal[table_slots];
    std::uint16_t codes[table_slots][256];
    std::uint8_t lengths[table_slots][256];
    for (int slot = 0; slot < table_slots; ++slot) {
        if (defined[slot] != used[slot]) return false;
        if (!used[slot]) continue;
        if (!optimal_table(counts[slot], optimal[slot])) return false;
        std::memset(lengths[slot], 0, sizeof lengths[slot]);
        int code = 0, k = 0;
        for (int l = 1; l <= 16; ++l, code <<= 1)
            for (int i = 0; i < optimal[slot].bits[l]; ++i, ++k, ++code) {
                codes[slot][optimal[slot].values[k]] = static_cast<std::uint16_t>(code);
                lengths[slot][optimal[slot].values[k]] = static_cast<std::uint8_t>(l);
            }
    }
    // Every symbol counted has its code, so every token can be written.
    std::size_t scan_bits = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        scan_bits += lengths[tokens[i].slot][tokens[i].symbol] + tokens[i].extra_length;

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
    // Room for every byte of the scan twice over (each may be 0xFF with its stuffed zero), and the
    // end marker.
    const std::size_t head = out.size();
    out.resize(head + 2 * ((scan_bits + 7) / 8) + 2);
    bit_writer bits(out.data() + head);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const token &t = tokens[i];
        // A code of up to 16 bits and up to 16 bits after it, put as one.
        bits.put(static_cast<std::uint32_t>(codes[t.slot][t.symbol]) << t.extra_length | t.extra,
                 lengths[t.slot][t.symbol] + t.extra_length);
    }
    unsigned char *end = bits.finish();
    *end++ = 0xFF;
    *end++ = 0xD9;
    out.resize(static_cast<std::size_t>(end - out.data()));
    return true;
}
