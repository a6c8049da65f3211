// Reading one mesh from a .x text file: its vertices and faces, its material list (materials
// defined inline or referenced by the name of a top-level definition) and its texture coordinates.
// The text is first split into tokens with comments and template declarations left out, then into
// data objects ("Keyword [name] { ... }"); every count is checked against what the file holds
// before anything is allocated, and every index against what it names.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_helpers.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/colour/brightness.h"
#include "core/colour/pixel16.h"
#include "formats/imports/import_text.h"
#include "formats/imports/imports.h"

namespace {

// Turns the text of a .x file into an x_model and the model into polygons. tokenize cuts the text,
// parser builds a tree of xnode objects whose data are indexes into the token list, and a reader
// walks one object's numbers. engine_load_x_text runs read_mesh first, because the material and
// texture steps size their work by the faces and vertices it stored. The first step that fails
// leaves its message and text offset in a failure, which is reported with a dump, and the model is
// emptied. engine_convert_x_world_to_polygons then uses up the model.
enum class tk { open, close, separator, text, word };

struct token {
    tk kind;
    std::string text;
    // Counted from the start of the text given to tokenize, which lies behind the header line;
    // dump must be given that same start.
    std::size_t at;  // offset in the file
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Tokens of the text; comments ("#" or "//" to the end of the line) are left out. False for a
// string that is never closed.
bool tokenize(const char *s, std::size_t n, std::vector<token> &out) {
    std::size_t i = 0;
    while (i < n) {
        const char c = s[i];
        if (is_space(c)) {
            ++i;
        } else if (c == '#' || (c == '/' && i + 1 < n && s[i + 1] == '/')) {
            while (i < n && s[i] != '\n') ++i;
        } else if (c == '{') {
            // The initialisers in the braces run left to right, so `at` receives the offset before
            // the increment.
            out.push_back({tk::open, "{", i++});
        } else if (c == '}') {
            out.push_back({tk::close, "}", i++});
        } else if (c == ';' || c == ',') {
            out.push_back({tk::separator, std::string(1, c), i++});
        } else if (c == '"') {
            const std::size_t start = i++;
            while (i < n && s[i] != '"') ++i;
            if (i >= n) return false;
            // The quotes are dropped and a backslash is an ordinary character, so paths in a
            // string stay as written.
            out.push_back({tk::text, std::string(s + start + 1, i - start - 1), start});
            ++i;
        } else {
            const std::size_t start = i;
            // The character at `start` is none of the stop characters, so a word has at least one
            // character and the outer loop moves on. A "//" inside a word does not end it; a '#'
            // does.
            while (i < n && !is_space(s[i]) && s[i] != '{' && s[i] != '}' && s[i] != ';' && s[i] != ',' &&
                   s[i] != '"' && s[i] != '#')
                ++i;
            out.push_back({tk::word, std::string(s + start, i - start), start});
        }
    }
    return true;
}

// A data object: its type and optional name, its data tokens (numbers, strings, references) and
// its child objects. A reference "{ name }" is a child with an empty type.
struct xnode {
    std::string type, name;
    // Where an error is placed when the object has no data token left to point at.
    std::size_t at = 0;
    std::vector<std::size_t> data;  // token indexes of the words and strings, in order
    std::vector<xnode> children;
};

class parser {
public:
    parser(const std::vector<token> &t) : t_(t) {}

    // The objects from i to the matching close (or the end at top level). False when the braces do
    // not match.
    bool parse_body(std::size_t &i, xnode &into, bool top, int depth) {
        // Bounds the recursion, so that deeply nested braces end in an error and not in an
        // exhausted stack.
        if (depth > 64) return false;
        while (i < t_.size()) {
            const token &k = t_[i];
            if (k.kind == tk::close) {
                // At top level no brace is open that this one could close.
                if (top) return false;
                ++i;
                return true;
            }
            if (k.kind == tk::open) {
                // A reference to a named object: "{ name }".
                xnode ref;
                ref.at = k.at;
                ++i;
                while (i < t_.size() && t_[i].kind != tk::close) {
                    if (t_[i].kind == tk::open) return false;
                    // With several words in the braces the last one is the name;
                    // read_material_list looks it up later.
                    if (t_[i].kind == tk::word) ref.name = t_[i].text;
                    ++i;
                }
                if (i >= t_.size()) return false;
                ++i;
                into.children.push_back(std::move(ref));
                continue;
            }
            // Looks ahead for "Type {" or "Type name {", as in "Mesh cube {", which gives the type
            // Mesh and the name cube. A word that fits neither form is data of the current object.
            if (identifier(k) && i + 1 < t_.size() &&
                (t_[i + 1].kind == tk::open || (identifier(t_[i + 1]) && i + 2 < t_.size() && t_[i + 2].kind == tk::open))) {
                xnode child;
                child.type = k.text;
                child.at = k.at;
                ++i;
                // Here i stands on the name or on the open brace; in the second case the name
                // stays empty.
                if (t_[i].kind == tk::word) child.name = t_[i++].text;
                ++i;  // the open brace
                // A template's body is parsed as well, because that is what moves i behind its
                // closing brace.
                if (!parse_body(i, child, false, depth + 1)) return false;
                // Template declarations describe the format; they hold no data.
                if (child.type != "template") into.children.push_back(std::move(child));
                continue;
            }
            // Separators are not kept, so "1;2;" and "1,2," give a reader the same numbers.
            if (k.kind == tk::word || k.kind == tk::text) into.data.push_back(i);
            ++i;
        }
        // Running out of tokens is the proper end at top level, but inside an object it means a
        // missing close.
        return top;
    }

private:
    // Object types and names start with a letter or an underscore; numbers never open an object.
    static bool identifier(const token &k) {
        if (k.kind != tk::word || k.text.empty()) return false;
        const char c = k.text[0];
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    // Held by reference: the token list must outlive the parser.
    const std::vector<token> &t_;
};

// Searches depth first, each child before its own children and those before the next sibling, so a
// mesh nested in an earlier object wins over a later one at top level. The result points into the
// tree, which must stay unchanged while it is used. References have an empty type and do not
// match.
const xnode *find_first(const xnode &n, const char *type) {
    for (const xnode &c : n.children) {
        if (jstricmp(c.type.c_str(), type) == 0) return &c;
        if (const xnode *d = find_first(c, type)) return d;
    }
    return nullptr;
}

// Same walk as find_first, but the object's name must also match exactly, upper and lower case
// included.
const xnode *find_named(const xnode &n, const char *type, const std::string &name) {
    for (const xnode &c : n.children) {
        if (jstricmp(c.type.c_str(), type) == 0 && c.name == name) return &c;
        if (const xnode *d = find_named(c, type, name)) return d;
    }
    return nullptr;
}

// Reads the data tokens of a node in order, as numbers.
class reader {
public:
    reader(const std::vector<token> &t, const xnode &n) : t_(t), n_(n) {}
    // Callers limit a count by this before they allocate; it still includes the count itself.
    std::size_t left() const { return n_.data.size() - next_; }
    // A word that is no number is not consumed, so this gives its own offset. A count refused for
    // its range has already been consumed, and the offset is then that of the next token, or of
    // the object when none is left.
    std::size_t position() const { return next_ < n_.data.size() ? t_[n_.data[next_]].at : n_.at; }
    bool real(double &v) {
        if (next_ >= n_.data.size()) return false;
        const token &k = t_[n_.data[next_]];
        // A quoted string is refused even when it holds digits.
        if (k.kind != tk::word || !import_text::parse_double_c(k.text, v)) return false;
        ++next_;
        return true;
    }
    // Accepts whole numbers from 0 to the limit: 2.0 passes as 2, 2.5 fails. A negative limit
    // refuses any number.
    bool count(long &v, long limit) {
        double d;
        // The range first: a value beyond `long` (or NaN) has no conversion to compare with.
        if (!real(d) || !(d >= 0 && d <= static_cast<double>(limit)) || d != std::floor(d)) return false;
        v = static_cast<long>(d);
        return true;
    }

private:
    const std::vector<token> &t_;
    const xnode &n_;
    std::size_t next_ = 0;
};

struct failure {
    std::string message;
    std::size_t at;
};

// Returns false so that a reader can record the error and leave in one statement.
bool fail(failure &f, const char *message, std::size_t at) {
    f.message = message;
    f.at = at;
    return false;
}

// The order of reading is fixed by the data: the vertex count, the points, the face count, then
// for each face its corner count and its indexes. A partly filled model may remain on failure;
// engine_load_x_text clears it.
bool read_mesh(const std::vector<token> &t, const xnode &mesh, x_model &m, failure &f) {
    reader r(t, mesh);
    long vertices = 0;
    // A vertex takes three numbers: a count beyond what the mesh holds is refused before allocating.
    if (!r.count(vertices, static_cast<long>(r.left() / 3)))
        return fail(f, "x_read_mesh_points: cant read number of points\n", r.position());
    // Five reals a vertex; u and v stay 0 until read_texture_coords fills them.
    m.vertices.assign(static_cast<std::size_t>(vertices) * 5, 0.0);
    for (long v = 0; v < vertices; ++v)
        for (int k = 0; k < 3; ++k) {
            double value;
            if (!r.real(value)) return fail(f, "x_read_mesh_points: cant read point\n", r.position());
            m.vertices[v * 5 + k] = value * 100;
        }
    long faces = 0;
    // A face takes at least four numbers, its corner count and three indexes. One triangle is 1 +
    // 4 = 5 tokens, and 5 / 4 allows one face.
    if (!r.count(faces, static_cast<long>(r.left() / 4)))
        return fail(f, "x_read_mesh_faces: cant read number of faces\n", r.position());
    m.faces.resize(static_cast<std::size_t>(faces));
    for (long i = 0; i < faces; ++i) {
        long n = 0;
        if (!r.count(n, static_cast<long>(r.left())))
            return fail(f, "x_read_mesh_faces: cant read number points\n", r.position());
        if (n < 3) return fail(f, "x_read_mesh_faces: a face has fewer than three points\n", r.position());
        m.faces[i].resize(static_cast<std::size_t>(n));
        for (long k = 0; k < n; ++k) {
            long index = 0;
            // Keeps each stored index inside the vertex array, which the conversion relies on. In
            // a mesh without vertices the limit is -1 and no index passes.
            if (!r.count(index, vertices - 1))
                return fail(f, "x_read_mesh_faces: cant read a point (or it names no vertex)\n", r.position());
            m.faces[i][k] = static_cast<int>(index);
        }
    }
    return true;
}

bool read_material(const std::vector<token> &t, const xnode &n, x_material &out, failure &f) {
    reader r(t, n);
    double values[11];
    const char *messages[] = {"x_read_material_definations: cant read face color\n",
                              "x_read_material_definations: cant read power\n",
                              "x_read_material_definations: cant read specular_color\n",
                              "x_read_material_definations: cant read emissive_color\n"};
    // Maps each number to the message of its field: four for the face colour, one for the power,
    // three specular and three emissive.
    const int group_of[11] = {0, 0, 0, 0, 1, 2, 2, 2, 3, 3, 3};
    for (int k = 0; k < 11; ++k)
        if (!r.real(values[k])) return fail(f, messages[group_of[k]], r.position());
    for (int k = 0; k < 4; ++k) out.face[k] = values[k];
    out.power = values[4];
    for (int k = 0; k < 3; ++k) {
        out.specular[k] = values[5 + k];
        out.emissive[k] = values[8 + k];
    }
    out.name = n.name;
    for (const xnode &c : n.children) {
        if (jstricmp(c.type.c_str(), "TextureFilename") != 0) continue;
        for (std::size_t d : c.data)
            if (t[d].kind == tk::text) {
                out.texture = t[d].text;
                // The first string of the object is the file name; a later TextureFilename object
                // with a string replaces it.
                break;
            }
        if (out.texture.empty()) return fail(f, "x_read_material_definations: cant read texture 3\n", c.at);
    }
    return true;
}

bool read_material_list(const std::vector<token> &t, const xnode &root, const xnode &mesh, x_model &m, failure &f) {
    const xnode *list = find_first(mesh, "MeshMaterialList");
    if (!list) return fail(f, "x_read_material_list: cant find: \"MeshMaterialList {\"\n", mesh.at);
    reader r(t, *list);
    long materials = 0, indexes = 0;
    // A loose bound to refuse absurd counts; whether that many materials exist is checked at the
    // end.
    if (!r.count(materials, static_cast<long>(list->children.size()) + static_cast<long>(r.left())))
        return fail(f, "x_read_material_list: cant read number of materials\n", r.position());
    if (!r.count(indexes, static_cast<long>(r.left())))
        return fail(f, "x_read_material_list: cant read number of faces\n", r.position());
    // Faces that the list does not mention keep material 0.
    m.face_materials.assign(m.faces.size(), 0);
    for (long i = 0; i < indexes; ++i) {
        long index = 0;
        // With no materials declared, 0 is the one index allowed, and the conversion then uses a
        // default material.
        if (!r.count(index, materials > 0 ? materials - 1 : 0))
            return fail(f, "x_read_mesh_faces: cant read a material index\n", r.position());
        // Indexes beyond the number of faces are still read and checked, but dropped.
        if (static_cast<std::size_t>(i) < m.face_materials.size()) m.face_materials[i] = static_cast<int>(index);
    }
    for (const xnode &c : list->children) {
        // Materials beyond the declared count are ignored.
        if (static_cast<long>(m.materials.size()) >= materials) break;
        const xnode *definition = &c;
        if (c.type.empty()) {
            // Searched from the root, since the definition usually lies outside the mesh and may
            // come before or after it.
            definition = find_named(root, "Material", c.name);
            if (!definition) return fail(f, "x_read_material_definations: cant find: \"Material \"\n", c.at);
        } else if (jstricmp(c.type.c_str(), "Material") != 0) {
            continue;
        }
        x_material mat;
        if (!read_material(t, *definition, mat, f)) return false;
        m.materials.push_back(std::move(mat));
    }
    // With this check passed and materials declared, each stored face index names an existing
    // material.
    if (static_cast<long>(m.materials.size()) < materials)
        return fail(f, "x_read_material_definations: cant find: \"Material \"\n", list->at);
    return true;
}

bool read_texture_coords(const std::vector<token> &t, const xnode &mesh, x_model &m, failure &f) {
    const xnode *coords = find_first(mesh, "MeshTextureCoords");
    if (!coords) return fail(f, "x_read_texture_cords: cant find: \"MeshTextureCoords\"\n", mesh.at);
    reader r(t, *coords);
    long count = 0;
    const std::size_t vertices = m.vertices.size() / 5;
    // There may be more pairs than vertices, in which case the rest is ignored, but not fewer, as
    // the loop below needs one pair for each vertex.
    if (!r.count(count, static_cast<long>(r.left() / 2)) || static_cast<std::size_t>(count) < vertices)
        return fail(f, "x_read_texture_cords: cant read number of textured cords\n", r.position());
    for (std::size_t v = 0; v < vertices; ++v)
        if (!r.real(m.vertices[v * 5 + 3]) || !r.real(m.vertices[v * 5 + 4]))
            return fail(f, "x_read_texture_cords: cant read bm_x,bm_y\n", r.position());
    return true;
}

void dump(const char *text, std::size_t size, std::size_t at) {
    if (at >= size) {
        reportf("Error Dump: End of file was reached\n");
        return;
    }
    const std::size_t remaining = size - at;
    // Up to 210 remaining characters are shown whole, otherwise the first 200: 205 left shows 205,
    // 300 left shows 200.
    const std::size_t n = remaining <= 210 ? remaining : 200;
    const std::string line = "Error Dump:\n-----------\n" + std::string(text + at, n) + "\n";
    write_engine_log_text(line.c_str());
}

}  // namespace

int engine_load_x_text(const char *text, std::size_t size, x_model &model, const char *file_name) {
    model = x_model{};
    // The format stands at offset 8, behind "xof " and a version of four characters. The size test
    // keeps the comparison and the %.4s of the report inside the text. A text without "xof " is
    // read as if it had no header.
    if (size >= 16 && std::strncmp(text, "xof ", 4) == 0 && std::strncmp(text + 8, "txt ", 4) != 0) {
        reportf("engine_load_x_file: only text .x files can be read; %.200s is stored as \"%.4s\"\n", file_name,
                text + 8);
        return -1;
    }
    // The header line ("xof", version, format, float size) is no data.
    std::size_t start = 0;
    // Stops on the line end itself, which tokenize skips as a blank.
    if (size >= 4 && std::strncmp(text, "xof ", 4) == 0)
        while (start < size && text[start] != '\n') ++start;
    std::vector<token> tokens;
    xnode root;
    std::size_t i = 0;
    if (!tokenize(text + start, size - start, tokens) || !parser(tokens).parse_body(i, root, true, 0)) {
        reportf("engine_load_x_file: unbalanced braces or quotes ( file_name==%.900s )\n", file_name);
        return -1;
    }
    failure f;
    const char *stage = nullptr;
    // The pointer leads into root, and the readers index tokens, so both must stay untouched until
    // the last step is done.
    const xnode *mesh = find_first(root, "Mesh");
    if (!mesh) {
        // The offset `size` is never below the length given to dump, so dump reports the end of
        // the file instead of printing text.
        f = {"x_read_mesh_points: cant find: \"Mesh {\"\n", size};
        stage = "engine_load_x_file: read_mesh failed";
    } else if (!read_mesh(tokens, *mesh, model, f)) {
        stage = "engine_load_x_file: read_mesh failed";
    } else if (!read_material_list(tokens, root, *mesh, model, f)) {
        stage = "engine_load_x_file: read_material_list failed";
    } else if (!read_texture_coords(tokens, *mesh, model, f)) {
        stage = "engine_load_x_file: read_texture_cords failed";
    }
    if (!stage) return 0;
    reportf("%s", f.message.c_str());
    reportf("%s ( file_name==%.900s )\n", stage, file_name);
    dump(text + start, size - start, f.at);
    model = x_model{};
    return -1;
}

int engine_load_x_file(const char *path, x_model &model) {
    std::size_t size = 0;
    char *text = load_imported_file(path, &size, "engine_load_x_file");
    if (!text) return -1;
    const int result = engine_load_x_text(text, size, model, path);
    // The model holds its own copies of names and numbers, so the text can go whatever the result.
    j_free(text);
    return result;
}

// Polygons pushed before a failure stay on the list, and the model is emptied on success and
// failure alike, so it can be converted once.
int engine_convert_x_world_to_polygons(x_model &model, polygon **list) {
    int result = 0;
    for (std::size_t i = 0; i < model.faces.size(); ++i) {
        polygon *poly = init_poly();
        if (!poly) {
            reportf("engine_convert_x_world_to_polygons: init_poly failed\n");
            result = -1;
            break;
        }
        const std::size_t m = i < model.face_materials.size() ? static_cast<std::size_t>(model.face_materials[i]) : 0;
        const x_material none;
        // A face whose material does not exist gets the default values of x_material, black and
        // without a texture.
        const x_material &mat = m < model.materials.size() ? model.materials[m] : none;
        // The material's power raises the brightness above the base of 100: a power of 25 gives an
        // intensity of 200.
        const double level = convert_light_intensity_to_palette_index(100 + 4 * mat.power, 8);
        for (int index : model.faces[i]) {
            const double *v = &model.vertices[static_cast<std::size_t>(index) * 5];
            const double values[POINT_COORDS] = {v[0], v[1], v[2], v[3], v[4], level, v[3], v[4]};
            polygon_add_point_to_head(poly, values);
        }
        for (int k = 0; k < 3; ++k) {
            const double c = mat.face[k] * 255;
            // Clamps to 0..255 and cuts the fraction: 0.5 gives 127, 1.2 gives 255, and a negative
            // value or NaN gives 0.
            poly->rgb[k] = c >= 255 ? 255 : c > 0 ? static_cast<int>(c) : 0;
        }
        poly->pixel = static_cast<std::int16_t>(convert_rgb_to_pixel16(poly->rgb[0], poly->rgb[1], poly->rgb[2]));
        if (!mat.texture.empty()) polygon_set_bitmap_name(poly, mat.texture.c_str());
        // The result is ignored on purpose of the list: a face without a plane is only marked
        // disabled. The call must come before the coordinate check, which needs the plane.
        calculate_imported_polygon_plane(poly);
        // The coordinate check against the plane just computed: unchanged with the auto-correction
        // mode off, so a face whose texture coordinates are not affine is kept.
        if (polygon_auto_correct_coordinates_on_plane(poly) != 1) {
            reportf("engine_convert_x_world_to_polygons: bad bitmaps cord OR bad light cords\n");
            // The polygon is not on the list yet, so it is freed here; when the push fails,
            // push_imported_polygon frees it.
            free_polygon(poly);
            result = -1;
            break;
        }
        set_derived_values(poly);
        if (push_imported_polygon(poly, list, "engine_convert_x_world_to_polygons: failed to add polygon\n") != 0) {
            result = -1;
            break;
        }
    }
    model = x_model{};
    return result;
}
