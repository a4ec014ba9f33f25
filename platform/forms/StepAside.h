#pragma once
// Windows that step aside for the modal seam's questions.

class QWidget;

namespace forms {

// A window that stands over every other (the splash of the start) steps aside
// while any question of the modal seam is up: it is hidden before the question
// is asked, whoever answers it, and shown again after the answer unless the
// program closed or showed it meanwhile, so that nothing hides the question.
void StepAsideForQuestions(QWidget* window);

} // namespace forms
