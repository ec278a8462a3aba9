// The SDR listing: one row per full and compact sensor record of the store, with the
// sensor's live status, reading and thresholds, on standard output.
#pragma once

// Lower and upper critical thresholds only ("Low Limit", "High Limit").
void printSDR();
// All six thresholds.
void printFullSDR();
