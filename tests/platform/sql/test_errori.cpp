// The Jet numbers of what the engines report: the library's own mark, and a failure no route
// has numbered.
#include "errori.h"

#include <gtest/gtest.h>

namespace {

int32_t tabellaDiProva(const GuastoMotore &)
{
    return ErrDb::Bloccato;
}

// An error raised by the library's functions inside the engine keeps its own number whatever the
// route's table says; a failure without a table is one of the engine's.
TEST(ErroriMotore, TheLibrarysMarkComesBeforeTheRoutesTable)
{
    GuastoMotore g;
    g.messaggio = QStringLiteral("Jet:13 tipo non corrispondente");
    g.tabella = &tabellaDiProva;
    EXPECT_EQ(numeroJet(g), ErrNum::TypeMismatch);
    EXPECT_EQ(erroreMotore(g).number(), ErrNum::TypeMismatch);
    g.messaggio = QStringLiteral("database is locked");
    EXPECT_EQ(numeroJet(g), ErrDb::Bloccato);
    g.tabella = nullptr;
    EXPECT_EQ(numeroJet(g), ErrDb::OdbcFallito);
    EXPECT_EQ(erroreMotore(g).description(), erroreDb(ErrDb::OdbcFallito, g.messaggio).description());
}

} // namespace
