// Reads the desktop's options form (resources/options_form.ui) and writes the captions the page
// shows as an ES module: each control's text, its group and whether the form enables it. The .ui
// file stays the one home of these texts; the page takes them from here.
// Usage: node form_captions.mjs OPTIONS_FORM_UI OUT_JS
import fs from 'node:fs';

const [uiPath, outPath] = process.argv.slice(2);
const ui = fs.readFileSync(uiPath, 'utf8');

// A small walk over the widget tree: opening and closing widget tags, and the text, title and
// enabled properties of the widget that is open at that point.
const controls = {};
const stack = [];
const token = /<widget class="([^"]+)" name="([^"]+)">|<\/widget>|<property name="(text|title|enabled)"[^>]*>\s*<(string|bool)>([^<]*)<\/\4>/g;
for (let m; (m = token.exec(ui)) !== null;) {
  if (m[1]) {
    const group = stack.slice().reverse().find((w) => w.kind === 'QGroupBox');
    const control = { kind: m[1], group: group ? group.name : '', enabled: true };
    controls[m[2]] = control;
    stack.push({ name: m[2], kind: m[1], control });
  } else if (m[0] === '</widget>') {
    stack.pop();
  } else if (stack.length) {
    const control = stack[stack.length - 1].control;
    const value = m[5].replace(/&amp;/g, '&').replace(/&lt;/g, '<').replace(/&gt;/g, '>')
      .replace(/&quot;/g, '"').replace(/&apos;/g, "'");
    if (m[3] === 'enabled') control.enabled = value === 'true';
    else control[m[3]] = value;
  }
}
fs.writeFileSync(outPath, '// Generated from resources/options_form.ui by web/tools/form_captions.mjs.\n' +
                 `export default ${JSON.stringify(controls, null, 1)};\n`);
