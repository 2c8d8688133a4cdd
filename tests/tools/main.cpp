// play_round --db FILE --mode KO|DKO|RR --entrants N --seed S [--referees] [--groups G]
#include "play_round.h"
#include "results/placings.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The round's placings follow its games, as in the program.
    kordavin::results::registerPlacingsStep();
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QString error;
    const auto options = kordavin::playround::parseOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "%s\nusage: play_round --db FILE --mode KO|DKO|RR --entrants N --seed S [--referees] "
                             "[--groups G]\n",
                     qPrintable(error));
        return 2;
    }
    const auto result = kordavin::playround::playRound(*options);
    if (!result.ok) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(result.message));
        for (const QString& p : result.problems)
            std::fprintf(stderr, "  %s\n", qPrintable(p));
        return 1;
    }
    std::printf("%s\n", qPrintable(kordavin::playround::summaryLine(result)));
    return 0;
}
