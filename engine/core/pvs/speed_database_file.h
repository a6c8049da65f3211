#pragma once
// The stored form of the speed database: a binary image (little-endian) and a readable dump.
//   0  four doubles: the world signature the database was built for
//   32 int32 N polygons, int32 L record lists, int32 R records, int32 S bytes per bit string
//   48 L lists in the tree's in-order, each node's front list then its back list (empty lists are
//      left out): int32 node id (bit 31 set for a back list), int32 count C, then C records of
//      three float32 (x, y, z) and S bytes of bit string.
// The binary world files carry the same image, so reading and writing work on bytes.
#include <cstddef>
#include <string>
#include <vector>

struct bsp_node;

constexpr std::size_t speed_database_header_size = 48;

// The image of the tree's records (the tree is numbered first; S = (N + 7) / 8 for its N polygons).
std::vector<unsigned char> speed_database_write_to_bytes(bsp_node *root, const double *signature);
// The readable dump of the same records.
std::string speed_database_write_text(bsp_node *root);

// Checks the whole image against the tree (signature, N = the tree's polygon count, S, every node
// id, the exact size) and only then gives every node its records, numbering the tree as the image
// does. 0; -1 with one logged line and nothing attached when anything does not fit.
int speed_database_attach_from_bytes(bsp_node *root, const unsigned char *bytes, std::size_t size,
                                     const double *signature);

// Attaches the image to the main module's tree and enables the database for the world (polygon
// table allocated, log line written). 0 or -1.
int speed_database_load_from_bytes(const unsigned char *bytes, std::size_t size);
