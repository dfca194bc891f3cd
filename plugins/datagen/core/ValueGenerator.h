#pragma once
// Draws column values by their rules from a seeded std::mt19937_64: the same seed gives the
// same rows. Not shared between threads.
#include "datagen/core/GeneratedValue.h"
#include "datagen/core/TTestField.h"

#include <random>

namespace datagen {

class ValueGenerator {
public:
    explicit ValueGenerator(quint64 seed);
    // A seed taken from the clock, for runs that need no repeatable rows.
    static quint64 clockSeed();

    // The value of one row for the rule; a list rule with no lines, or a list line the column
    // cannot hold, gives nothing (the rule checks refuse such a rule before a run).
    GeneratedValue next(const TTestField& rule);

    // Uniform from 0 to count - 1; 0 when count is 0.
    quint64 below(quint64 count);
    // Uniform in [0, 1).
    double unit();

private:
    GeneratedValue random(const TTestField& rule);
    QString randomText(const TTestField& rule);
    double randomFloat(const TTestField& rule);
    GeneratedValue randomExact(const TTestField& rule);
    GeneratedValue randomDate(const TTestField& rule);

    std::mt19937_64 m_engine;
};

} // namespace datagen
