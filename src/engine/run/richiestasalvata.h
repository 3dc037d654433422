#pragma once
// The names of the run's request saved in AppoggioTemp, one row per entry under the user and the
// program id: those read apart from the request as a whole, by the recovery and by the message
// that refuses a run while an interrupted one waits. How each is written and read back is
// appoggiotemp's.
#include <QString>

namespace RichiestaSalvata {

// The program id of its rows (AppoggioTemp.IdProgramma).
inline QString IdProgramma() { return QStringLiteral("scEvaOrdVen"); }

// Criteria.
inline constexpr const char *kAnno = "oiAnno";
inline constexpr const char *kDataEvasione = "otDataEvasione";
inline constexpr const char *kTipoDocEva = "osTipoDocEva";
inline constexpr const char *kCorrispettivo = "obEvACorrisp";
inline constexpr const char *kSoloASaldo = "obSoloASaldo";

// The run itself beside its criteria: its menu entry, workstation and start.
inline constexpr const char *kProgramma = "ProgrammaRun";
inline constexpr const char *kPostazione = "PostazioneRun";
inline constexpr const char *kAvvio = "AvvioRun";

} // namespace RichiestaSalvata
