// The run's spoiler on the page, folded: each section is a disclosure of its own, so a racer who
// opens the view still sees nothing until choosing a section.

// Fills `container` with one <details> per section of the structured report (its "sections":
// [{ title, lines }]).
export function drawSpoiler(container, report) {
  container.replaceChildren();
  (report.sections || []).forEach((section, i) => {
    const details = document.createElement('details');
    details.className = 'spoiler-section';
    const summary = document.createElement('summary');
    summary.textContent = section.title;
    const body = document.createElement('pre');
    body.id = `spoiler-section-${i + 1}`;
    body.textContent = (section.lines || []).join('\n');
    details.append(summary, body);
    container.append(details);
  });
}
