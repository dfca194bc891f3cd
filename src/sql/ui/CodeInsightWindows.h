#pragma once
// The two code-insight windows every SQL editor shares: the insight list, made at start-up once
// the main window exists, and the parameter hint, made on first use. Both are top-level windows
// without a parent; the program's last step deletes them. The shell reaches them through its
// CodeInsightService, which registerCodeInsight hands it. UI thread only.

namespace sql {

class TInsightListF;
class TjxTipWindow;

class CodeInsightWindows {
public:
    // The list window; made when missing.
    static TInsightListF& createInsightList();
    static TjxTipWindow& paramHint();
    static void destroy();
};

// The list window, or null before start-up made it.
TInsightListF* InsightListF();

// Registers the service and the start-up and exit steps of the windows with the shell.
void registerCodeInsight();

} // namespace sql
