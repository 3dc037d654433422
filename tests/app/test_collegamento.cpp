// The menu link lost or corrupt while the real program runs: the user is told and the program
// ends, as when the server is missing at start-up.
#include "menucodec.h"
#include "programmadiprova.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The one dialog text every test in this suite expects; "\r\n" splits it into two lines.
const QString kPerso = QStringLiteral("Il collegamento con il menu principale si è interrotto\r\nIl programma viene chiuso");

// Writes v as four bytes, most significant first, so 13 gives 00 00 00 0D.
QByteArray be32(uint32_t v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// A text value is kind byte 0x08, then its byte count from be32, then the bytes. The count is of
// bytes, not characters, so "\xC3\x28" is sent with length 2.
QByteArray testo(const QByteArray &utf8)
{
    return QByteArray(1, '\x08') + be32(static_cast<uint32_t>(utf8.size())) + utf8;
}

// This outer length prefix frames every message messaggio builds. LunghezzaZero and
// LunghezzaMassima send only such a prefix, with no payload.
QByteArray conLunghezza(const QByteArray &payload)
{
    return be32(static_cast<uint32_t>(payload.size())) + payload;
}

// A message of `kind` for "esiste" whose parameter is written as given.
QByteArray messaggio(char kind, const QByteArray &param)
{
    // The layout is: kind byte, be32(99), the 13-byte name "EseguiComando" after its length, then
    // be32(4) and exactly four values (three texts, then param).
    return conLunghezza(QByteArray(1, kind) + be32(99) + be32(13) + "EseguiComando" + be32(4) + testo("") + testo("") +
                        testo("esiste") + param);
}

// Kind byte 0x07, followed by the 64-bit pattern in big-endian order. Callers pass IEEE 754 double
// patterns, such as a quiet NaN.
QByteArray data(uint64_t bits)
{
    QByteArray b(1, '\x07');
    QByteArray d(8, '\0');
    qToBigEndian(bits, d.data());
    return b + d;
}

// nome becomes each case's test name through the lambda given to INSTANTIATE_TEST_SUITE_P, so it
// must be a unique, valid gtest identifier.
struct Guasto {
    const char *nome;
    QByteArray byte;
};

class CollegamentoGuasto : public ::testing::TestWithParam<Guasto> {};

// Every malformed input must end the program with exit code 0 and leave kPerso as its only dialog.
TEST_P(CollegamentoGuasto, TellsTheUserAndEnds)
{
    ProgrammaDiProva p(EVASORD_PROG);
    p.avvia();
    ASSERT_TRUE(p.attendiAvvio());
    // sendRaw sends the bytes exactly as built, with no encoding, so the malformed frames reach
    // the program unchanged.
    p.menu().sendRaw(GetParam().byte);
    EXPECT_EQ(p.attendiFine(), 0);
    EXPECT_EQ(p.testiDialoghi(), QStringList{kPerso});
}

const Guasto kGuasti[] = {
    {"LunghezzaZero", be32(0)},
    {"LunghezzaMassima", be32(0xFFFFFFFFu)},
    {"TipoDiMessaggioSconosciuto", messaggio('\x09', QByteArray(1, '\0'))},
    {"TipoDiValoreSconosciuto", messaggio('\x04', QByteArray(1, '\x63'))},
    {"TestoNonUtf8", messaggio('\x04', testo("\xC3\x28"))},
    {"DataNaN", messaggio('\x04', data(0x7FF8000000000000ull))},
    {"DataEnorme", messaggio('\x04', data(0x7E37E43C8800759Cull))}, // 1e300
    {"ChiamataDalServer", messaggio('\x01', QByteArray(1, '\0'))},
    {"VettoreEnorme", messaggio('\x04', QByteArray("\x09", 1) + be32(0) + be32(menucodec::MaxValues) +
                                            QByteArray(static_cast<qsizetype>(menucodec::MaxValues), '\0'))},
};

INSTANTIATE_TEST_SUITE_P(Collegamento, CollegamentoGuasto, ::testing::ValuesIn(kGuasti),
                         [](const ::testing::TestParamInfo<Guasto> &i) { return std::string(i.param.nome); });

TEST(Collegamento, AServerThatGoesIsNoticedAndTheProgramEnds)
{
    ProgrammaDiProva p(EVASORD_PROG);
    p.avvia();
    ASSERT_TRUE(p.attendiAvvio());
    p.menu().dropConnection();
    EXPECT_EQ(p.attendiFine(), 0);
    EXPECT_EQ(p.testiDialoghi(), QStringList{kPerso});
}

TEST(Collegamento, AMessageThatNeverArrivesWholeDoesNotSwallowTheRest)
{
    ProgrammaDiProva p(EVASORD_PROG);
    // SUITE_MENU_TIMEOUT_MS goes into the program's environment before avvia, so the wait for the
    // unfinished message ends well within the test's time.
    p.ambiente("SUITE_MENU_TIMEOUT_MS", "1500");
    p.avvia();
    ASSERT_TRUE(p.attendiAvvio());
    // The prefix announces 1000 bytes of payload but only 3 follow, so the message stays
    // incomplete.
    p.menu().sendRaw(be32(1000) + QByteArray("\x04\x00\x00", 3));
    p.menu().sendCommand("fine"); // taken into the message begun: never seen as "fine"
    EXPECT_EQ(p.attendiFine(), 0);
    EXPECT_EQ(p.testiDialoghi(), QStringList{kPerso});
}

TEST(Collegamento, LostUnderAnOpenDialogTheProgramEndsOnceItCloses)
{
    ProgrammaDiProva p(EVASORD_PROG);
    // The "aperta" answer keeps the first dialog open until chiudiDialogo is called.
    p.risposteDialoghi({"aperta"});
    p.avvia();
    ASSERT_TRUE(p.attendiAvvio());
    VariantArray avviso;
    // These are FEAttesa's four items; the last one, 2, is the count shown in "Ci sono 2 fatture
    // in attesa".
    avviso.items = {0, 0, int32_t{0}, int32_t{2}};
    p.menu().sendCommand("FEAttesa", {}, Variant(avviso));
    ASSERT_TRUE(p.attendiDialogoAperto());
    p.menu().dropConnection();
    // told while the notice is still up; the program stays until it is closed
    ASSERT_TRUE(MenuServerControl::waitFor([&] { return p.testiDialoghi().contains(kPerso); }));
    // This must be false: the program is still running while the notice is open.
    EXPECT_FALSE(p.attendiFine(0));
    p.chiudiDialogo();
    EXPECT_EQ(p.attendiFine(), 0);
    EXPECT_EQ(p.testiDialoghi(), (QStringList{kPerso, "Ci sono 2 fatture in attesa"}));
}

TEST(Collegamento, LostAtTheLastStartUpQuestion)
{
    ProgrammaDiProva p(EVASORD_PROG);
    // the second "NomeTerminale" is the first question of the price restrictions
    p.primaDellAvvio([](MenuServerControl &m) { m.dropOnCall("NomeTerminale", 2); });
    p.avvia();
    // There is no attendiAvvio here, because the link is lost before start-up finishes.
    EXPECT_EQ(p.attendiFine(), 0);
    EXPECT_EQ(p.testiDialoghi(), QStringList{kPerso});
}

} // namespace
