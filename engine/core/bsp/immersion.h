#pragma once
// Placing modules into the main module: the static objects of a module name other modules, which
// are resolved by name and then copied, polygon by polygon, into the module that places them (each
// placed copy in a group of its own).

struct world_module;

// Gives every static object of every module its module (names compared exactly). 0, or -1
// (reported) when a root is missing or already split, a name matches no module, or modules place
// each other in a loop.
int connect_modules_to_objects(world_module *modules);

// Copies the modules placed by the module's static objects into its root list, nested objects
// included, each placement in a new group under the group of the placement around it. The objects
// are used up. 0, or -1 (reported) when the copies would pass the polygon limit or memory runs
// out; the module then keeps what was copied so far and no objects.
int immerse_a_module(world_module *module);

// The most polygons one immersion may make: nested objects can double a design at each level.
constexpr long immersion_polygon_limit = 16L * 1024 * 1024;
