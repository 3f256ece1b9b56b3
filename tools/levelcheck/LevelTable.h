#pragma once

#include <array>

namespace levelcheck {

// The per-level table of what each level's grids hold, counted in cells. The tunnels of levels
// 41 and 45 are shorter than they were first laid (14 and 16 roof cells, from 38 and 48), so the
// player sees the cars coming out of them before the crossing; level 46's starts a cell further
// from its crossing (36, from 39), clear of the crossing's corners.
struct LevelExpectation {
    int level;
    int time;          // time limit in frames
    int starBase;
    // Each count below is the number of cells holding any of the level-grid codes (or, marked
    // "layer", layer-grid codes) named beside it, so a level file that drops or adds one is caught.
    std::array<int, 3> carEntries;  // car entry points by spawn type 0, 1, 2: codes 1-4, 15-18, 25-28
    int pedestrianEntries;  // pedestrian entry points: codes 21-24
    int pedestrianExits;    // cells where pedestrians leave the map: code 87
    int crosswalks;         // crosswalk cells: codes 45, 46
    int turnCells;          // cells that turn every car: codes 8, 9, 10, 90
    int decisionCells;      // cells that choose a car's way: codes 6, 7, 60, 70, 160, 170
    int trafficLights;      // lights, one code per kerb: codes 141-144
    int manholes;           // manholes: layer code 99
    int badgePlaces;        // places a badge can appear: layer code 90
    int puddleCells;        // puddle pieces: layer codes 10, 15-18, 21, 22
    int iceCells;           // ice pieces: layer codes 40, 51, 52
    int tunnelRoofs;        // tunnel roof pieces: layer code 30
    int roadworks;          // roadworks, one code per heading: codes 61-64
    int bonusBlocks;        // bonus blocks: codes 211-215
};

inline constexpr std::array<LevelExpectation, 48> kLevelTable{{
    //  lvl  time  star   entries 0/1/2   ped exit cross turn dec light man badge pud ice tun works bonus
    { 1, 1800,     0, {2, 0, 0},  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  2},
    { 2, 1800,     0, {1, 0, 0},  1,  0,  1,  0,  0,  0,  0,  0,  0,  0,  0,  0,  1},
    { 3, 2700,     0, {2, 0, 0},  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  1,  2},
    { 4, 2700,     0, {2, 0, 0},  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  2},
    { 5, 2700,   500, {0, 2, 0},  1,  0,  2,  0,  0,  0,  0,  0,  0,  0,  0,  0,  2},
    { 6, 2700,  1500, {3, 0, 0},  0,  0,  0,  1,  1,  0,  0,  0,  0,  0,  0,  0,  2},
    { 7, 1800,  1000, {2, 0, 0},  0,  0,  0,  0,  0,  0,  1,  0,  0,  0,  0,  0,  2},
    { 8, 2700,  1000, {1, 0, 0},  1,  0,  1,  0,  0,  0,  2,  0,  0,  0,  0,  0,  1},
    { 9, 2700,  3000, {2, 1, 1},  0,  0,  0,  2,  2,  0,  0, 22,  0,  0,  0,  0,  3},
    {10, 2700,  3000, {1, 1, 0},  1,  0,  2,  0,  0,  0,  0,  8,  0,  0,  0,  0,  2},
    {11, 3600,  3000, {1, 0, 0},  1,  0,  2,  3,  0,  0,  0, 11,  0,  0,  0,  0,  2},
    {12, 3600,  3000, {1, 0, 1},  0,  0,  0,  2,  0,  0,  1,  8,  0,  0,  0,  1,  3},
    {13, 3600,  6000, {1, 2, 0},  0,  0,  0,  0,  0,  0,  0, 18,  0,  0,  0,  0,  4},
    {14, 3600,  4800, {2, 0, 0},  1,  1,  1,  2,  1,  0,  0, 13,  0,  0,  3,  0,  2},
    {15, 3600,  4800, {0, 0, 2},  0,  0,  0,  2,  0,  0,  0, 18,  0,  0,  0,  0,  4},
    {16, 3900,  3000, {1, 1, 0},  1,  0,  2,  2,  0,  0,  0,  8,  0,  0,  0,  1,  3},
    {17, 3900,  6500, {1, 1, 0},  1,  0,  2,  1,  0,  0,  0, 23,  0,  0,  0,  0,  4},
    {18, 3900,  3500, {2, 0, 1},  0,  0,  0,  3,  1,  0,  0, 38,  0,  0,  0,  1,  4},
    {19, 3900,  6000, {1, 0, 1},  2,  0,  2,  0,  0,  0,  0, 17,  0,  0,  0,  0,  4},
    {20, 3900,  6500, {3, 0, 0},  1,  0,  1,  0,  0,  0,  1, 28,  0,  0,  0,  0,  3},
    {21, 4200,  5600, {2, 0, 1},  0,  0,  0,  1,  0,  0,  1, 14,  0,  0,  0,  1,  4},
    {22, 4200,  7000, {0, 2, 0},  2,  0,  4,  0,  0,  0,  1, 13,  0,  0,  0,  0,  4},
    {23, 4200,  6500, {2, 0, 1},  1,  0,  2,  2,  1,  0,  1, 23,  0,  0,  0,  0,  4},
    {24, 4200,  7000, {2, 1, 1},  0,  0,  0,  0,  0,  1,  0, 40,  0,  0,  0,  0,  5},
    {25, 4200,  8000, {2, 0, 1},  1,  0,  2,  2,  2,  0,  1, 20,  0,  0,  0,  0,  5},
    {26, 4500,  9000, {0, 2, 1},  0,  0,  0,  2,  0,  1,  0, 46,  0,  0,  0,  0,  6},
    {27, 4500,  6000, {2, 1, 0},  1,  0,  2,  3,  3,  0,  0, 29,  0,  0,  0,  0,  4},
    {28, 4500,  7000, {2, 0, 1},  0,  0,  0,  3,  0,  1,  0, 28,  0,  0,  0,  0,  5},
    {29, 4500, 10000, {3, 0, 0},  2,  0,  2,  0,  0,  0,  0, 29,  0,  0,  0,  0,  4},
    {30, 4500,  7500, {2, 1, 0},  1,  0,  2,  3,  3,  0,  0, 22,  3,  0, 17,  0,  4},
    {31, 4800, 10500, {1, 2, 0},  1,  0,  2,  1,  1,  0,  0, 25,  3,  0,  0,  0,  5},
    {32, 4800, 10000, {2, 1, 1},  0,  0,  0,  5,  0,  1,  0, 37,  9,  0,  0,  0,  7},
    {33, 4800, 10500, {3, 0, 1},  0,  0,  0,  3,  1,  1,  0, 14,  7,  0,  0,  0,  5},
    {34, 4800, 10500, {2, 0, 2},  0,  0,  0,  1,  0,  1,  0, 26, 12,  0,  0,  0,  5},
    {35, 4800,  9500, {1, 0, 1},  1,  0,  2,  5,  1,  1,  0, 23, 11,  0,  0,  0,  4},
    {36, 5100,  7000, {2, 0, 1},  0,  0,  0,  1,  1,  0,  0,  8,  5,  0,  0,  1,  3},
    {37, 5100, 10500, {3, 0, 0},  1,  0,  2,  1,  0,  0,  0,  6,  6,  0,  0,  0,  3},
    {38, 5100, 10000, {2, 0, 1},  1,  1,  1,  1,  0,  0,  0, 21,  9,  0,  3,  0,  4},
    {39, 5100, 12000, {1, 2, 0},  1,  0,  2,  1,  1,  0,  0,  8,  0,  5,  0,  0,  5},
    {40, 5100,  7000, {1, 2, 0},  1,  0,  4,  4,  2,  0,  0,  7, 12,  0, 15,  0,  4},
    {41, 5400, 15000, {3, 0, 1},  1,  0,  2,  1,  1,  1,  1, 11,  6,  0, 14,  0,  6},
    {42, 5400, 13000, {1, 1, 0},  2,  0,  4,  2,  0,  0,  1, 23,  0,  0,  0,  0,  4},
    {43, 5400, 17000, {2, 0, 1},  0,  0,  0,  3,  0,  1,  1, 13,  8,  0,  0,  0,  6},
    {44, 5400, 18000, {3, 0, 1},  0,  0,  0,  2,  2,  0,  1, 14,  0,  6, 16,  0,  4},
    {45, 5400, 12000, {2, 1, 1},  1,  0,  2,  1,  1,  0,  1, 15,  0,  0, 16,  0,  6},
    {46, 5400, 13000, {1, 1, 0},  1,  0,  2,  2,  0,  0,  1,  6,  0,  3, 36,  0,  5},
    {47, 5400, 17000, {2, 1, 0},  0,  0,  0,  3,  2,  0,  0,  8,  6,  0, 45,  0,  3},
    {48, 5400, 14000, {2, 0, 1},  0,  0,  0,  2,  1,  1,  0, 21,  0,  6,  0,  0,  4},
}};

}  // namespace levelcheck
