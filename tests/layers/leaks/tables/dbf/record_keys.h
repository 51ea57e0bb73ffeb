// A table file header that reaches up into the index code, which is built on the tables.
#pragma once

#include "tables/cdx/key.h"
#include "tables/io/file.h"
