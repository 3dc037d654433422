#pragma once
// The database engines a company database can live on: a SQLite file where the suite had a
// Jet file, PostgreSQL where it had an ODBC source. The one enum of the engines, for the
// program, the schema and the tests alike.
#include <cstdint>

enum class MotoreDb : uint8_t { SQLite, PostgreSQL };
