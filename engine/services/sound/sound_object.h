#pragma once
// A sound: one sample of the sound library, what it is attached to, and the channel of its last
// play. Sounds are engine records known by handle; they outlive the world they were loaded with.
#include <cstdint>

#include "core/frame/handle_table.h"

// Room for a sound name: 49 characters and the terminator.
constexpr int sound_name_size = 50;

enum sound_entity_kind : int { sound_no_entity = 0, sound_entity_object = 1, sound_entity_polygon = 2, sound_entity_group = 3 };
enum sound_file_kind : int { sound_file_mp3 = 4, sound_file_wave = 5 };

struct sound_object {
    int kind;                   // the record kind tag
    vornix_handle handle;
    sound_object *next;         // the manager's list, newest first
    int sample;                 // the library's sample; 0 none
    char *file_path;            // owned: the file the sample was loaded from, of any length
    // The entity is kept by handle: when it is deleted the handle goes stale and the sound is
    // played unattached instead of reading freed memory.
    vornix_handle entity;
    int entity_kind;            // sound_entity_kind
    char name[sound_name_size];  // unique among the sounds (exact case)
    int channel;                // of the last play: 0 none, -1 when that play failed
    double volume = 127.0;
    int frequency = 44100;
    int file_kind;              // sound_file_kind
    float velocity[3];
    float reach_factor = 1.0f;
};
