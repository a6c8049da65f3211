/*
 * Turns a speed_file into bytes and back, and moves those bytes to and from disk. The layout is a
 * 48-byte header (four signature doubles, then four counts) followed by the lists, each with its
 * node word, its record count and its records. The reader checks the counts against the size
 * before it allocates from them, so writer and reader must change together. The load and save
 * functions only add file access around the two converters.
 */
#include "formats/binary_world/speed_file.h"

#include <cstring>

#include "core/files/file_helpers.h"
#include "core/memory/alloc.h"
#include "formats/binary_world/binary_layout.h"

namespace bwf {

void put_speed_file(std::vector<std::uint8_t> &out, const speed_file &f) {
    out.clear();
    byte_sink s(out);
    // Each double goes out as two 32-bit halves, low half first, because the reader copies the
    // eight bytes straight back into a double.
    for (double v : f.signature) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        s.u32(static_cast<std::uint32_t>(bits));
        s.u32(static_cast<std::uint32_t>(bits >> 32));
    }
    std::int32_t records = 0;
    for (const speed_list &l : f.lists) records += static_cast<std::int32_t>(l.records.size());
    const std::int32_t size = f.bits_bytes();
    s.i32(f.polygon_count);
    s.i32(static_cast<std::int32_t>(f.lists.size()));
    s.i32(records);
    s.i32(size);
    for (const speed_list &l : f.lists) {
        // The top bit of the node word marks a back list, so node 5 becomes 0x80000005 and node
        // ids must leave that bit free.
        s.u32(static_cast<std::uint32_t>(l.node_id) | (l.back ? speed_back_list_bit : 0));
        s.i32(static_cast<std::int32_t>(l.records.size()));
        for (const speed_record &r : l.records) {
            s.floats(r.xyz, 3);
            // Each record takes exactly `size` bytes: a short bit string is padded with zeros and
            // a long one is cut. For 10 polygons that is (10 + 7) / 8 = 2 bytes.
            for (std::int32_t i = 0; i < size; ++i)
                s.u8(static_cast<std::size_t>(i) < r.bits.size() ? r.bits[static_cast<std::size_t>(i)] : 0);
        }
    }
}

// On failure `f` may already hold part of the file; load_speed_file empties it for its callers.
bool get_speed_file(const std::uint8_t *data, std::size_t size, speed_file &f, std::string &why) {
    f = speed_file();
    if (!data || size < static_cast<std::size_t>(speed_header_size)) {
        why = "shorter than its header";
        return false;
    }
    for (int i = 0; i < 4; ++i) std::memcpy(&f.signature[i], data + 8 * i, 8);
    byte_source s(data, size, 32);
    f.polygon_count = s.i32();
    // Widened to 64 bits so that the size computed below cannot overflow in 32-bit arithmetic.
    const std::int64_t lists = s.i32(), records = s.i32(), bytes = s.i32();
    if (f.polygon_count < 0 || lists < 0 || records < 0 || bytes != f.bits_bytes()) {
        why = "bad counts in the header";
        return false;
    }
    // With 2 lists, 3 records and 10 polygons this is 48 + 16 + 14 * 3 = 106 bytes.
    const std::int64_t expected = speed_header_size + 8 * lists + (12 + bytes) * records;
    if (expected != static_cast<std::int64_t>(size)) {
        why = "the size does not match the counts";
        return false;
    }
    std::int64_t seen = 0;
    f.lists.reserve(static_cast<std::size_t>(lists));
    for (std::int64_t l = 0; l < lists; ++l) {
        speed_list list;
        const std::uint32_t id = s.u32();
        list.node_id = static_cast<std::int32_t>(id & ~speed_back_list_bit);
        list.back = (id & speed_back_list_bit) != 0;
        const std::int64_t count = s.i32();
        // Checked before the resize, so a list cannot claim more records than the header's total
        // has left.
        if (!s.ok() || count <= 0 || count > records - seen) {
            why = "a list runs past the end of the file";
            return false;
        }
        seen += count;
        list.records.resize(static_cast<std::size_t>(count));
        for (speed_record &r : list.records) {
            s.floats(r.xyz, 3);
            r.bits.resize(static_cast<std::size_t>(bytes));
            for (std::uint8_t &b : r.bits) b = s.u8();
        }
        f.lists.push_back(std::move(list));
    }
    // Catches lists that together hold fewer records than the header promised.
    if (!s.ok() || seen != records) {
        why = "the lists do not hold the records the header counts";
        return false;
    }
    return true;
}

int load_speed_file(const char *path, speed_file &f, std::string &why) {
    char *buffer = nullptr;
    std::size_t size = 0;
    if (!path || load_file_to_memory(path, &buffer, &size) != 0) {
        why = "cannot be read";
        return -1;
    }
    const bool ok = get_speed_file(reinterpret_cast<const std::uint8_t *>(buffer), size, f, why);
    j_free(buffer);
    if (!ok) f = speed_file();
    return ok ? 0 : -1;
}

int save_speed_file(const char *path, const speed_file &f) {
    std::vector<std::uint8_t> bytes;
    put_speed_file(bytes, f);
    return save_memory_to_file(path, bytes.data(), bytes.size());
}

}  // namespace bwf
