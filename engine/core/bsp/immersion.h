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

// Editor mode: every dynamic object (and each of its sub-objects, placed by its parent) becomes a
// static object of the module named like the last main module (the main module when there is
// none), to be immersed with the others. They follow the placements already there, and each goes
// under the group of the placement whose module held the object in the file (top level for an
// object of the main module), so that a save writes it back where it was.
void install_dynamic_objects(world_module *modules, world_module *main);
// Editor mode, after the immersion: the dynamic objects are gone (cameras forget what they chased)
// and their modules are no longer kept.
void free_installed_dynamic_objects(world_module *modules);

// Viewer mode: each dynamic object of the world gets a group of its own (marked dynamic), under
// which the placements of its module are immersed.
void make_groups_for_dynamic_objects();
// Viewer mode: immerses every module a dynamic object uses (but the main one). 0, or -1 when any
// immersion failed.
int immerse_modules_of_dynamic_objects(world_module *modules, world_module *main);

// The most polygons one immersion may make: nested objects can double a design at each level.
constexpr long immersion_polygon_limit = 16L * 1024 * 1024;
