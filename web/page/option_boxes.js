// The option boxes, drawn from the form's settings table: one row per box with its label, its
// description printed under it (no hover needed, touch works), the third state in words where the
// box has one, and why a greyed box is greyed. Rows go into the groups of the desktop form.

const NOT_AVAILABLE =
  'Greyed out: nothing in this version acts on this option yet; its state still goes into the code.';

const $ = (id) => document.getElementById(id);

function element(tag, props = {}) {
  return Object.assign(document.createElement(tag), props);
}

// Builds every box and returns their inputs in settings-table order; `onClick(event, index)` is
// called for each click (or Space) on a box.
export function buildBoxes(form, onClick) {
  const groups = new Map();
  const groupBox = (name) => {
    if (name === form.caption('IDC_GROUP_COMMON')) return $('boxes-common');
    if (!groups.has(name)) {
      const fieldset = element('fieldset', { className: 'group boxes-group',
                                             id: `group-${name.toLowerCase() || 'options'}` });
      const list = element('div', { className: 'boxes' });
      fieldset.append(element('legend', { textContent: name || 'Options' }), list);
      groups.set(name, { fieldset, list });
    }
    return groups.get(name).list;
  };
  const boxes = form.boxes().map((box) => {
    const row = element('div', { className: 'box' });
    const input = element('input', { type: 'checkbox', id: box.id, name: box.name,
                                     disabled: !box.enabled, title: box.toolTip });
    input.dataset.index = String(box.index);
    const label = element('label', { htmlFor: box.id, textContent: box.label, title: box.toolTip });
    const tip = element('span', { id: `${box.id}-tip`, className: 'tip', textContent: box.toolTip });
    row.append(input, label);
    const described = [tip.id];
    if (box.tristate) {
      const stateText = element('span', { id: `${box.id}-state`, className: 'state-text' });
      row.append(stateText);
      described.push(stateText.id);
    }
    row.append(tip);
    if (!box.enabled) {
      const why = element('span', { id: `${box.id}-why`, className: 'tip why',
                                    textContent: NOT_AVAILABLE });
      row.append(why);
      described.push(why.id);
    }
    input.setAttribute('aria-describedby', described.join(' '));
    groupBox(box.group).append(row);
    input.addEventListener('click', (event) => onClick(event, box.index));
    return input;
  });
  // The groups in the order of their first box in the settings table, as on the desktop form.
  for (const { fieldset } of groups.values()) $('option-groups').append(fieldset);
  return boxes;
}
