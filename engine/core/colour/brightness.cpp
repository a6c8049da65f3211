/*
 * Converts brightness percentages to shading levels and back along two straight lines that meet at
 * the natural level, and darkens a level in proportion to distance. No state is kept between
 * calls.
 */
#include "core/colour/brightness.h"

#include <cmath>

#include "core/log/report.h"
#include "core/colour/shaded_palettes.h"

double convert_light_intensity_to_palette_index(double x, int normal_level) {
    double n = normal_level;
    // Above 100 the level falls linearly and reaches 0.5 at 400 percent. With normal level 8, 250
    // gives 8 - 4 + 0.5 = 4.5, which truncates to 4.
    if (x > 100) {
        double level = n - n * (x - 100) / 300 + 0.5;
        return level < 0.0001 ? 0.0001 : level;
    }
    if (x < 0) x = 0;
    return n + (100 - x) * (number_of_palettes - 1 - n) / 100 + 0.5;
}

double convert_palette_index_to_light_intensity(double x, int normal_level) {
    double n = normal_level;
    if (x > number_of_palettes - 0.5) x = number_of_palettes - 0.5;
    if (x >= n + 0.5) {
        // With no level darker than the normal one, the divisor below would be zero.
        if (normal_level == number_of_palettes - 1) {
            reportf("convert_palette_index_to_light_intensity: normal_palette+1-NUMBER_OF_PALETTES==0\n");
            return 100;
        }
        return 100 * (x - (number_of_palettes - 0.5)) / (n - (number_of_palettes - 1));
    }
    if (x < 0.5) x = 0.5;
    if (normal_level == 0) return 100;  // no brighter levels: every level at or below is natural
    return 100 - (x - n - 0.5) * 300 / n;
}

double get_distance_shading_level(double brightness, double atmospheric_intensity, double dx, double dy, double dz,
                                  double level_offset, double factor) {
    double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    double level = brightness + level_offset + distance * atmospheric_intensity * factor;
    // Both limits lie just inside the range, so that truncating the result gives 0 to 31.
    if (level < 0.0001) return 0.0001;
    if (level > 31.9999) return 31.9999;
    return level;
}

double convert_light_diminution_to_internal(double value) { return value * 0.00024; }
double convert_light_diminution_to_external(double value) { return value * 4166.666666666666; }
