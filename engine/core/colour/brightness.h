#pragma once
// Brightness percentages (100 natural) against shading levels (0 brightest .. 31 darkest).

// The level of a brightness percentage x for normal level n, as a real; the caller truncates.
double convert_light_intensity_to_palette_index(double x, int normal_level);
// The brightness percentage of a level; the inverse of the above.
double convert_palette_index_to_light_intensity(double x, int normal_level);
// The shading level of a point at (dx, dy, dz) from the eye: brightness + offset + distance x
// atmospheric intensity x factor, limited to 0.0001 .. 31.9999. The caller passes the world's
// brightness level and atmospheric effect intensity.
double get_distance_shading_level(double brightness, double atmospheric_intensity, double dx, double dy, double dz,
                                  double level_offset, double factor);

double convert_light_diminution_to_internal(double value);
double convert_light_diminution_to_external(double value);
