#pragma once
// Small linear systems by Cramer's rule. The coefficients are the rows of a 4 x 4 matrix m:
// order 2 solves m0 x + m1 y = r0, m4 x + m5 y = r1; order 3 the 3 x 3 part with r0, r1, r2.
// 0 with the unknowns in out; -1 without a message when abs(determinant) < 1e-35; another order
// gives the error "solve_equations: unsupported order" and -1.
int solve_equations(int order, double *out, const double *m, const double *r);
