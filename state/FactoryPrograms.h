#pragma once

#include <span>

/** A program that ships with brakkel: a parameter document under a category and a name. */
struct FactoryProgram
{
    const char* category;
    const char* name;
    const char* xml;
};

/** The factory programs, grouped by category, in menu order: the eleven original ones first, then the
    three of the Shaping category. */
std::span<const FactoryProgram> factoryPrograms();
