/*
 * Turns the visibility records of a BSP tree into a byte image or a readable text, and puts such
 * an image back onto a tree. Writing and reading both number the tree first and walk it front,
 * node, back, so a node's place in the walk is its id. Reading compares signature and polygon
 * count, walks the image once only to check it, frees the old records and walks it again to attach
 * the new ones. Loading for the main module then allocates the polygon table and enables the
 * shared database.
 */
#include "core/pvs/speed_database_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/bsp/world_signature.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/pvs/speed_database.h"
#include "core/pvs/visited_points.h"
#include "core/world/world_state.h"

namespace {

// The top bit marks a back list and leaves 31 bits for the node: the back list of node 5 is stored
// as 0x80000005.
constexpr std::uint32_t back_list_bit = 0x80000000u;

// Shifting out the low byte first makes the image independent of the machine's byte order:
// 0x01020304 is written as 04 03 02 01.
void put_u32(std::vector<unsigned char> &out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void put_float(std::vector<unsigned char> &out, float f) {
    // memcpy takes over the exact bit pattern; reading the float through an integer pointer would
    // break the aliasing rules.
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    put_u32(out, v);
}

void put_double(std::vector<unsigned char> &out, double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::uint32_t get_u32(const unsigned char *at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

float get_float(const unsigned char *at) {
    const std::uint32_t v = get_u32(at);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

double get_double(const unsigned char *at) {
    std::uint64_t v = 0;
    // Starts at the highest byte, so that byte 0 ends up lowest, the reverse of put_double.
    for (int i = 7; i >= 0; --i) v = v << 8 | at[i];
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

// Must keep the same order as pvs_number_tree, since the reader takes a node's position in this
// walk for its stored id.
template <typename Visit>
void in_order(const bsp_node *node, const Visit &visit) {
    if (!node) return;
    in_order(node->front, visit);
    visit(node);
    in_order(node->back, visit);
}

// The count must be the list's real length and each string must hold s bytes; a list takes 8 +
// count * (12 + s) bytes.
void put_list(std::vector<unsigned char> &out, std::uint32_t id, const pvs_record *list, int count, int s) {
    put_u32(out, id);
    put_u32(out, static_cast<std::uint32_t>(count));
    for (const pvs_record *r = list; r; r = r->next) {
        put_float(out, r->x);
        put_float(out, r->y);
        put_float(out, r->z);
        out.insert(out.end(), r->bits, r->bits + s);
    }
}

int list_length(const pvs_record *r) {
    int n = 0;
    for (; r; r = r->next) ++n;
    return n;
}

void text_records(std::string &out, const pvs_record *list, int s, bool back) {
    char line[200];
    for (const pvs_record *r = list; r; r = r->next) {
        out += back ? "\n\tPoint (" : "\tPoint (";
        out += pvs_fixed2(r->x) + ", " + pvs_fixed2(r->y) + ", " + pvs_fixed2(r->z) + ")  Polygons:";
        for (int i = 0; i < s; ++i) {
            std::snprintf(line, sizeof line, "%d ", static_cast<int>(r->bits[i]));
            out += line;
        }
    }
}

// Gives false every time, so a check can log its reason and fail in one return statement.
bool refuse(const char *reason) {
    reportf("pvs_load_pvs_database: %s\n", reason);
    return false;
}

// Walks every list of the image; with `attach` the records go to their nodes.
bool walk_lists(const unsigned char *bytes, std::size_t size, std::uint32_t lists, int s,
                const std::vector<bsp_node *> &nodes, std::uint32_t records, bool attach) {
    std::size_t at = speed_database_header_size;
    const std::size_t record_size = 12 + static_cast<std::size_t>(s);
    // Summed in 64 bits, so that many 32-bit counts cannot wrap round to the expected total.
    std::uint64_t seen = 0;
    for (std::uint32_t l = 0; l < lists; ++l) {
        // at never passes size: the caller has checked the header's length and the tests in this
        // loop bound each step, so the unsigned subtraction cannot wrap.
        if (size - at < 8) return refuse("a record list runs past the end of the file");
        const std::uint32_t id = get_u32(bytes + at);
        const std::uint32_t count = get_u32(bytes + at + 4);
        at += 8;
        const std::uint32_t index = id & ~back_list_bit;
        if (index >= nodes.size()) return refuse("a record list names a node the tree does not have");
        // Dividing the bytes left avoids a product that could overflow. With strings of 2 bytes a
        // record takes 14, so 30 bytes left allow at most 2 records.
        if (count > (size - at) / record_size) return refuse("a record list runs past the end of the file");
        seen += count;
        if (attach) {
            bsp_node *node = nodes[index];
            const bool back = (id & back_list_bit) != 0;
            for (std::uint32_t c = 0; c < count; ++c) {
                const unsigned char *r = bytes + at + c * record_size;
                // The point is left out because the stored coordinates are already floats and are
                // written straight into the record.
                pvs_record *record = pvs_new_record(nullptr, s);
                if (!record) return false;
                record->x = get_float(r);
                record->y = get_float(r + 4);
                record->z = get_float(r + 8);
                std::memcpy(record->bits, r + 12, static_cast<std::size_t>(s));
                pvs_record **head = back ? &node->pvs_back_records : &node->pvs_front_records;
                // Pushing at the head reverses the stored order within a list: A, B, C in the
                // image become C, B, A at the node.
                record->next = *head;
                *head = record;
                ++(back ? node->pvs_back_count : node->pvs_front_count);
            }
        }
        at += count * record_size;
    }
    // Bytes left over after the last list are refused too, not just missing ones.
    if (seen != records || at != size) return refuse("the file's counts do not match its size");
    return true;
}

}  // namespace

std::vector<unsigned char> speed_database_write_to_bytes(bsp_node *root, const double *signature) {
    // Numbering comes first because the node ids written below are read from the nodes.
    const int n = pvs_number_tree(root);
    // Rounds up to whole bytes: 16 polygons need 2, 17 need 3.
    const int s = n > 0 ? (n + 7) / 8 : 0;
    std::uint32_t lists = 0, records = 0;
    // The header stands before the lists and holds their totals, so the tree is walked once to
    // count and again to write.
    in_order(root, [&](const bsp_node *node) {
        const int front = list_length(node->pvs_front_records), back = list_length(node->pvs_back_records);
        lists += (front > 0) + (back > 0);
        records += static_cast<std::uint32_t>(front + back);
    });
    std::vector<unsigned char> out;
    out.reserve(speed_database_header_size + 8 * lists + (12 + static_cast<std::size_t>(s)) * records);
    // Without a signature four zeros are stored, which keeps the header at its fixed size.
    for (int i = 0; i < 4; ++i) put_double(out, signature ? signature[i] : 0.0);
    put_u32(out, static_cast<std::uint32_t>(n));
    put_u32(out, lists);
    put_u32(out, records);
    put_u32(out, static_cast<std::uint32_t>(s));
    in_order(root, [&](const bsp_node *node) {
        const auto id = static_cast<std::uint32_t>(node->pvs_node_id);
        if (node->pvs_front_records)
            put_list(out, id, node->pvs_front_records, list_length(node->pvs_front_records), s);
        if (node->pvs_back_records)
            put_list(out, id | back_list_bit, node->pvs_back_records, list_length(node->pvs_back_records), s);
    });
    return out;
}

// Writes the tree's numbers anew like the binary writer, so the node ids in the dump match those
// of an image made from the same tree.
std::string speed_database_write_text(bsp_node *root) {
    const int n = pvs_number_tree(root);
    const int s = n > 0 ? (n + 7) / 8 : 0;
    long records = 0;
    in_order(root, [&](const bsp_node *node) {
        records += list_length(node->pvs_front_records) + list_length(node->pvs_back_records);
    });
    std::string out;
    char line[200];
    std::snprintf(line, sizeof line, "STRING_SIZE: %ld\nNUMBER_OF_PVS_STRINGS: %ld\nNUMBER_OF_POLYGONS: %ld\n\n\n",
                  static_cast<long>(s), records, static_cast<long>(n));
    out += line;
    in_order(root, [&](const bsp_node *node) {
        if (node->pvs_front_records) {
            std::snprintf(line, sizeof line, "\nNODE_ID: %d Front\tNumber of records %d\n ", node->pvs_node_id,
                          list_length(node->pvs_front_records));
            out += line;
            text_records(out, node->pvs_front_records, s, false);
        }
        if (node->pvs_back_records) {
            std::snprintf(line, sizeof line, "\nNODE_ID: %d Back\tNumber of records %d ", node->pvs_node_id,
                          list_length(node->pvs_back_records));
            out += line;
            text_records(out, node->pvs_back_records, s, true);
        }
    });
    return out;
}

int speed_database_attach_from_bytes(bsp_node *root, const unsigned char *bytes, std::size_t size,
                                     const double *signature) {
    // The length is checked before a field is read, since the header fields reach up to byte 47.
    if (!root || !bytes || size < speed_database_header_size) {
        refuse("the file is too short");
        return -1;
    }
    double stored[4];
    for (int i = 0; i < 4; ++i) stored[i] = get_double(bytes + 8 * i);
    if (!signature || !world_signatures_match(stored, signature)) {
        reportf("pvs_load_pvs_database: speed database file is old. A new file should be built\n");
        return -1;
    }
    const std::uint32_t n = get_u32(bytes + 32), lists = get_u32(bytes + 36), records = get_u32(bytes + 40),
                        s = get_u32(bytes + 44);
    // Renumbers the tree even if the image is then refused.
    const int polygons = pvs_number_tree(root);
    // n is compared first, so the string size is worked out from a count known to fit the tree.
    if (n != static_cast<std::uint32_t>(polygons) || s != (n + 7) / 8) {
        refuse("the file does not describe this tree's polygons");
        return -1;
    }
    // Position in this vector equals node id, which lets walk_lists turn a stored id into a node
    // by index.
    std::vector<bsp_node *> nodes;
    in_order(root, [&](const bsp_node *node) { nodes.push_back(const_cast<bsp_node *>(node)); });
    // The checking pass changes no node, so a bad image leaves the tree's present records in
    // place.
    if (!walk_lists(bytes, size, lists, static_cast<int>(s), nodes, records, false)) return -1;
    pvs_free_tree_records(root);
    // The same bytes have just passed every check, so this pass can fail only when a record cannot
    // be allocated. The records attached until then are freed, so the tree is not left with half a
    // database.
    if (!walk_lists(bytes, size, lists, static_cast<int>(s), nodes, records, true)) {
        pvs_free_tree_records(root);
        return -1;
    }
    return 0;
}

int speed_database_load_from_bytes(const unsigned char *bytes, std::size_t size) {
    // Hiding goes off before the first check, so it stays off on every failing return.
    speed_database.active = 0;
    world_module *main = world_lists.main_module;
    if (!main || !main->bsp_root) return -1;
    if (speed_database_attach_from_bytes(main->bsp_root, bytes, size, load_options.world_signature) != 0) return -1;
    const int n = static_cast<int>(get_u32(bytes + 32));
    j_free(speed_database.polygon_table);
    speed_database.polygon_table = n > 0 ? static_cast<unsigned char *>(j_alloc(static_cast<std::size_t>(n))) : nullptr;
    // The length follows the pointer: without a table it is 0, and apply_hidden then treats the
    // polygons as seen.
    speed_database.polygon_table_length = speed_database.polygon_table ? n : 0;
    if (n > 0 && !speed_database.polygon_table) {
        reportf("pvs_load_pvs_database: failed allocating mem\n");
        pvs_free_tree_records(main->bsp_root);
        return -1;
    }
    speed_database.enabled = 1;
    // Makes the next pvs_update_for_location unpack its string. A new string could lie at the
    // address of a freed one and would otherwise pass for already applied.
    speed_database.current_string = nullptr;
    write_engine_log_text("Speed database was loaded and activated\n");
    return 0;
}
