// The office chain of a custom job walked as an office walks it: the program started as it starts
// (its wiring, the start-up, the login, the menu band) on a family of its own under a real X
// display, each window opened from the band's item or the button that opens it, its buttons
// pressed and its fields typed as the user does, each step checked in the databases against the
// figures of its table (chainwalk.cpp) before the next one starts. Once on SQLite, once with the module
// databases on the PostgreSQL test server.
#include "chainwalk.h"

TEST_F(Chain, SQLite)
{
    parcourir(db::Engine::SQLite);
}

TEST_F(Chain, PostgreSQL)
{
    REQUIRE_PG();
    parcourir(db::Engine::PostgreSQL);
}

