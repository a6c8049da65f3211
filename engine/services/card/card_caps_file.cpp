/*
 * Writes a readable report of what the card offers, laid out under Direct3D capability names. The
 * caller's device_caps supplies the figures and flags that vary from card to card; the rest are
 * constants that describe what the card layer itself can do. The report is built in memory section
 * by section, each flag list passing through one helper that numbers its lines, and is then saved
 * as card3d.txt in the log folder unless that file already exists. A constant here must be changed
 * by hand when the card layer gains or loses the feature.
 */
#include "services/card/card_caps_file.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "core/files/file_helpers.h"
#include "core/log/log_files.h"

namespace {

// One flag of a capability field: its name and whether the device offers it.
struct flag {
    const char *name;
    bool offered;
};

// The flags of one field, one line each in `line_format` (with the name and the value). A flag the
// device offers prints its own bit, 1 shifted by its place in the list, so that the lines of one
// field can be ORed back into the field; a flag it lacks prints 0.
void write_flags(std::FILE *f, const char *line_format, const char *prefix, std::initializer_list<flag> flags) {
    // The place moves on for missing flags too, so a name keeps its value whatever the device
    // offers, but a name inserted in the middle shifts those after it. Values are places in the
    // list given here and need not match the platform header's constants. The longest list below
    // has 24 names; one with more than 31 would overflow the int shift.
    int place = 0;
    for (const flag &x : flags) {
        const std::string name = std::string(prefix) + x.name;
        // The format is not a literal, so the compiler may not check it: it must hold one %s and
        // then one %d.
        std::fprintf(f, line_format, name.c_str(), x.offered ? 1 << place : 0);
        ++place;
    }
}

void write_caps(std::FILE *f, const vxcard::device_caps &c, bool software) {
    const bool video = !software;  // a software device keeps everything in system memory
    std::fprintf(f, "\ndcmColorModel\n----------\n");
    std::fprintf(f, "\tdcmColorModel 1==ramp. 2==rgb \t%d\n", 2);
    std::fprintf(f, "\ndwDevCaps\n----------\n");
    // The memory flags come in system and video pairs, of which exactly one is set. A software
    // device's lines OR to 1 + 2 + 4 + 16 + 1024 + 4096 = 5143, a hardware one's to 1 + 2 + 8 + 16
    // + 2048 + 8192 = 10267.
    write_flags(f, "\t %s\t%d\n", "D3DDEVCAPS_",
                {{"CANRENDERAFTERFLIP", true}, {"DRAWPRIMTLVERTEX", true}, {"EXECUTESYSTEMMEMORY", software},
                 {"EXECUTEVIDEOMEMORY", video}, {"FLOATTLVERTEX", true}, {"SEPARATETEXTUREMEMORIES", false},
                 {"SORTDECREASINGZ", false}, {"SORTEXACT", false}, {"SORTINCREASINGZ", false},
                 {"TEXTURENONLOCALVIDMEM", false}, {"TEXTURESYSTEMMEMORY", software}, {"TEXTUREVIDEOMEMORY", video},
                 {"TLVERTEXSYSTEMMEMORY", software}, {"TLVERTEXVIDEOMEMORY", video}});
    std::fprintf(f, "\ndwDeviceRenderBitDepth\n----------\n");
    std::fprintf(f, "\t dwDeviceRenderBitDepth\t%d\n", c.colour_bits);
    std::fprintf(f, "\ndwDeviceZBufferBitDepth\n----------\n");
    std::fprintf(f, "\t dwDeviceZBufferBitDepth\t%d\n", c.depth_bits);
    // No limit on buffers, stipples, repeats or anisotropy: the device has none of these.
    std::fprintf(f, "\n\n dwMaxBufferSize\t%d\n", 0);
    std::fprintf(f, "\n dwMinTextureWidth\t%d\n", c.min_texture_width);
    // These limits share one line format, so they are kept as a table; a new limit needs just a
    // new row. The minimum width above is printed apart because its line starts with a line break
    // and a space.
    const struct {
        const char *name;
        int value;
    } limits[] = {{"dwMinTextureHeight", c.min_texture_height}, {"dwMaxTextureWidth", c.max_texture_width},
                  {"dwMaxTextureHeight", c.max_texture_height}, {"dwMinStippleWidth", 0},
                  {"dwMaxStippleWidth", 0},                     {"dwMinStippleHeight", 0},
                  {"dwMaxStippleHeight", 0},                    {"dwMaxTextureRepeat", 0},
                  {"dwMaxTextureAspectRatio", c.max_aspect_ratio}, {"dwMaxAnisotropy", 0}};
    for (const auto &limit : limits) std::fprintf(f, "%s\t%d\n", limit.name, limit.value);
    // The texture operations are the card layer's: disable, the first argument, modulate.
    std::fprintf(f, "\n\n dwTextureOpCaps\t\n-------------------------------");
    // DISABLE stands at place 11, MODULATE at 13 and SELECTARG1 at 21, so their lines print 2048,
    // 8192 and 2097152.
    write_flags(f, "\t %s\t%d\n", "D3DTEXOPCAPS_",
                {{"ADD", false}, {"ADDSIGNED", false}, {"ADDSIGNED2X", false}, {"ADDSMOOTH", false},
                 {"BLENDCURRENTALPHA", false}, {"BLENDDIFFUSEALPHA", false}, {"BLENDFACTORALPHA", false},
                 {"BLENDTEXTUREALPHA", false}, {"BLENDTEXTUREALPHAPM", false}, {"BUMPENVMAP", false},
                 {"BUMPENVMAPLUMINANCE", false}, {"DISABLE", true}, {"DOTPRODUCT3", false}, {"MODULATE", true},
                 {"MODULATE2X", false}, {"MODULATE4X", false}, {"MODULATEALPHA_ADDCOLOR", false},
                 {"MODULATECOLOR_ADDALPHA", false}, {"MODULATEINVALPHA_ADDCOLOR", false},
                 {"MODULATEINVCOLOR_ADDALPHA", false}, {"PREMODULATE", false}, {"SELECTARG1", true},
                 {"SELECTARG2", false}, {"SUBTRACT", false}});
    // The device reports just whether it takes several textures, and that is written as two
    // stages. The same number serves for blend stages and for simultaneous textures.
    const int stages = c.multiple_textures ? 2 : 1;
    std::fprintf(f, "\n\n wMaxTextureBlendStages\t%d\n", stages);
    std::fprintf(f, "\n\n wMaxSimultaneousTextures\t%d\n", stages);
    std::fprintf(f, "\ndpcTriCaps\n----------\n");
    const char *tri_line = "\t\t%s\t%d\n";
    std::fprintf(f, "\n\tdwRasterCaps\n\t------------\n");
    // Antialiasing and the three fog flags follow the device. They are the same capabilities that
    // card3d_init and card3d_update_fog go by, so this section shows which kind of fog a card will
    // get: FOGVERTEX (256) is preferred, and FOGTABLE (128) is used together with WFOG (65536).
    write_flags(f, tri_line, "D3DPRASTERCAPS_",
                {{"WBUFFER", false}, {"ANISOTROPY", false}, {"ANTIALIASEDGES", false},
                 {"ANTIALIASSORTDEPENDENT", false}, {"ANTIALIASSORTINDEPENDENT", c.antialias}, {"DITHER", true},
                 {"FOGRANGE", false}, {"FOGTABLE", c.table_fog}, {"FOGVERTEX", c.vertex_fog},
                 {"MIPMAPLODBIAS", false}, {"PAT", false}, {"ROP2", false}, {"STIPPLE", false}, {"SUBPIXEL", true},
                 {"SUBPIXELX", false}, {"TRANSLUCENTSORTINDEPENDENT", false}, {"WFOG", c.w_fog}, {"XOR", false},
                 {"ZBIAS", false}, {"ZBUFFERLESSHSR", false}, {"ZTEST", true}});
    // The depth tests and blend factors are the card layer's.
    std::fprintf(f, "\n\tdwZCmpCaps\n\t------------\n");
    // The three tests offered print 8, 16 and 32, so the field is 56 for any card.
    write_flags(f, tri_line, "D3DPCMPCAPS_",
                {{"ALWAYS", false}, {"EQUAL", false}, {"GREATER", false}, {"GREATEREQUAL", true}, {"LESS", true},
                 {"LESSEQUAL", true}, {"NEVER", false}, {"NOTEQUAL", false}});
    std::fprintf(f, "\n\tdwSrcBlendCaps\n\t------------\n");
    // Colour factors, one and zero are offered, and no alpha factor is. The lines OR to 8 + 32 +
    // 128 + 256 + 2048 + 4096 = 6568.
    write_flags(f, tri_line, "D3DPBLENDCAPS_",
                {{"BOTHINVSRCALPHA", false}, {"BOTHSRCALPHA", false}, {"DESTALPHA", false}, {"DESTCOLOR", true},
                 {"INVDESTALPHA", false}, {"INVDESTCOLOR", true}, {"INVSRCALPHA", false}, {"INVSRCCOLOR", true},
                 {"ONE", true}, {"SRCALPHA", false}, {"SRCALPHASAT", false}, {"SRCCOLOR", true}, {"ZERO", true}});
    std::fprintf(f, "\n\tdwShadeCaps\n\t------------\n");
    // Flat and Gouraud shading are offered in RGB, Phong is not. The field is 645 without vertex
    // fog; with it the two fog lines add 4096 and 8192, giving 12933.
    write_flags(f, tri_line, "D3DPSHADECAPS_",
                {{"ALPHAFLATBLEND", true}, {"ALPHAFLATSTIPPLED", false}, {"ALPHAGOURAUDBLEND", true},
                 {"ALPHAGOURAUDSTIPPLED", false}, {"ALPHAPHONGBLEND ", false}, {"ALPHAPHONGSTIPPLED", false},
                 {"COLORFLATMONO", false}, {"COLORFLATRGB", true}, {"COLORGOURAUDMONO", false},
                 {"COLORGOURAUDRGB", true}, {"COLORPHONGMONO", false}, {"COLORPHONGRGB", false},
                 {"FOGFLAT", c.vertex_fog}, {"FOGGOURAUD", c.vertex_fog}, {"FOGPHONG", false},
                 {"SPECULARFLATMONO", false}, {"SPECULARFLATRGB", false}, {"SPECULARGOURAUDMONO", false},
                 {"SPECULARGOURAUDRGB", false}, {"SPECULARPHONGMONO", false}, {"SPECULARPHONGRGB", false}});
    std::fprintf(f, "\n\tdwTextureCaps\n\t------------\n");
    // ALPHA reflects the same capability whose absence makes card3d_init log that transparent
    // bitmaps might not work.
    write_flags(f, tri_line, "D3DPTEXTURECAPS_",
                {{"ALPHA", c.texture_alpha}, {"ALPHAPALETTE", false}, {"BORDER", false},
                 {"NONPOW2CONDITIONAL", false}, {"PERSPECTIVE", true}, {"POW2", false},
                 {"SQUAREONLY", c.square_only}, {"TEXREPEATNOTSCALEDBYSIZE", false}, {"TRANSPARENCY", true}});
    // Filters: nearest and linear texels and mip levels, linear ones only with bilinear filtering.
    std::fprintf(f, "\n\tdwTextureFilterCaps (General texture filtering flags)\n\t-----------------------------------\n");
    // Without bilinear filtering the two nearest modes remain, 16 + 32 = 48; with it all six lines
    // are set and the field is 63.
    write_flags(f, tri_line, "D3DPTFILTERCAPS_",
                {{"LINEAR", c.bilinear}, {"LINEARMIPLINEAR", c.bilinear}, {"LINEARMIPNEAREST", c.bilinear},
                 {"MIPLINEAR", c.bilinear}, {"MIPNEAREST", true}, {"NEAREST", true}});
    std::fprintf(f, "\n\tdwTextureFilterCaps (Per-stage texture filtering flags)\n\t----------------------------------\n");
    // The prefix is the same as in the section before, but the places start again at 0, so the
    // lines of the two sections must not be ORed together: 8 is MIPLINEAR there and MAGFLINEAR
    // here. The field is 656 with point filters alone and 984 with the linear ones.
    write_flags(f, tri_line, "D3DPTFILTERCAPS_",
                {{"MAGFAFLATCUBIC", false}, {"MAGFANISOTROPIC", false}, {"MAGFGAUSSIANCUBIC", false},
                 {"MAGFLINEAR", c.bilinear}, {"MAGFPOINT", true}, {"MINFANISOTROPIC", false},
                 {"MINFLINEAR", c.bilinear}, {"MINFPOINT", true}, {"MIPFLINEAR", c.bilinear}, {"MIPFPOINT", true}});
    std::fprintf(f, "\n\tdwTextureBlendCaps\n-----------------------------\n");
    // COPY, DECAL and MODULATE print 2, 4 and 32, together 38.
    write_flags(f, tri_line, "D3DPTBLENDCAPS_",
                {{"ADD", false}, {"COPY", true}, {"DECAL", true}, {"DECALALPHA", false}, {"DECALMASK", false},
                 {"MODULATE", true}, {"MODULATEALPHA", false}, {"MODULATEMASK", false}});
    // Textures always repeat.
    std::fprintf(f, "\n\tdwTextureAddressCaps\n-----------------------------\n");
    write_flags(f, tri_line, "D3DPTADDRESSCAPS_",
                {{"WRAP", true}, {"BORDER", false}, {"CLAMP", false}, {"INDEPENDENTUV", false}, {"MIRROR", false}});
    std::fprintf(f, "\n\tdwStippleWidth and dwStippleHeight \n-----------------------------\n");
    std::fprintf(f, "\t\tdwStippleWidth\t%d\n", 0);
    std::fprintf(f, "\t\tdwStippleHeight\t%d\n", 0);
}

}  // namespace

// True means a new file was put in place. False also covers a card3d.txt that was already there,
// so it need not mean a failure, and card3d_init ignores the result. After a change of card the
// old report stays until someone deletes it.
bool card3d_write_caps_file(const vxcard::device_caps *caps, bool software) {
    const char *folder = log_folder();
    if (!folder) return false;
    const std::string path = std::string(folder) + "/card3d.txt";
    // Made whole in memory, then put in place only where no such file is: one there stays, and a
    // write that fails leaves none half-written.
    char *text = nullptr;
    std::size_t size = 0;
    // The stream allocates the buffer and stores its address and length in text and size, which
    // can be relied on once the stream has been flushed or closed.
    std::FILE *f = ::open_memstream(&text, &size);
    if (!f) return false;
    std::fprintf(f, "3D card capabilities\n--------------------\n");
    // A null caps pointer still produces a file, with one line in place of the sections.
    if (caps) write_caps(f, *caps, software);
    else std::fprintf(f, "No capabilities\n");
    std::fprintf(f, "\n\n------------------------\nTo regenerate this file: delete the file and run the program again\n");
    // Closed before the save, because closing completes text and size. A failed close, for
    // instance when memory ran out, skips the save.
    const bool made = std::fclose(f) == 0;
    const bool written = made && save_memory_to_new_file(path.c_str(), text, size) == 0;
    // The buffer belongs to the caller after the close and is freed whether or not the save
    // worked; free accepts null if none was made.
    std::free(text);
    return written;
}
