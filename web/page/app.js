// The page's view: draws the form model, reports what the user does, opens files, starts runs in
// the engine's worker and offers the results as downloads. The rules themselves live in the form
// model and the engine.
import { loadEngine } from './engine_client.js';
import { FormModel, SettingsStore } from './form.js';

const $ = (id) => document.getElementById(id);
// The run's downloads: offered together after a run, withdrawn together when it is gone.
const DOWNLOAD_IDS = ['download-rom', 'download-spoiler', 'download-spoiler-json'];

class Page {
  constructor(client) {
    this.client = client;
    this.form = new FormModel(client.engine, new SettingsStore(window.localStorage));
    this.form.load();
    this.romLoaded = false;
    this.romName = '';
    this.result = null;  // the last produced run
    this.urls = [];      // object URLs of the current downloads
    this.onRequest = new Map();  // download id -> what makes its file on the first click
    this.busy = false;
  }

  // --- Building the form ---------------------------------------------------------------------

  build() {
    const form = this.form;
    document.title = form.texts.appTitle;
    $('app-title').textContent = form.texts.appTitle;
    $('version-text').textContent = form.tables.versionText;
    $('info-legend').textContent = form.caption('IDC_GROUP_INFO');
    $('common-legend').textContent = form.caption('IDC_GROUP_COMMON');
    $('seed-label').textContent = form.caption('IDC_STATIC_SEED');
    $('randomize').textContent = form.caption('IDC_RANDOMIZE');

    // Tool tips: a title attribute and a visible description bound to each control.
    this.setTip($('seed'), $('seed-tip'), form.toolTip(1010));
    this.setTip($('difficulty'), $('difficulty-tip'), form.toolTip(1021));
    this.setTip($('mode'), $('mode-tip'), form.toolTip(1023));
    this.setTip($('result-code'), $('code-tip'), form.toolTip(1009));

    const mode = $('mode');
    form.tables.randomModeNames.forEach((name, i) => mode.add(new Option(name, String(i))));
    $('difficulty').max = String(form.tables.difficultyNames.length - 1);

    const groups = new Map();
    const groupBox = (name) => {
      if (name === form.caption('IDC_GROUP_COMMON')) return $('boxes-common');
      if (!groups.has(name)) {
        const fieldset = document.createElement('fieldset');
        fieldset.className = 'group boxes-group';
        fieldset.id = `group-${name.toLowerCase() || 'options'}`;
        const legend = document.createElement('legend');
        legend.textContent = name || 'Options';
        fieldset.append(legend);
        const list = document.createElement('div');
        list.className = 'boxes';
        fieldset.append(list);
        groups.set(name, { fieldset, list });
      }
      return groups.get(name).list;
    };
    this.boxes = form.boxes().map((box) => {
      const row = document.createElement('div');
      row.className = 'box';
      const input = document.createElement('input');
      input.type = 'checkbox';
      input.id = box.id;
      input.name = box.name;
      input.disabled = !box.enabled;
      input.dataset.index = String(box.index);
      const label = document.createElement('label');
      label.htmlFor = box.id;
      label.textContent = box.label;
      const tip = document.createElement('span');
      tip.id = `${box.id}-tip`;
      tip.className = 'tip hidden-tip';
      this.setTip(input, tip, box.toolTip);
      label.title = box.toolTip;
      row.append(input, label);
      if (box.tristate) {
        const stateText = document.createElement('span');
        stateText.className = 'state-text';
        stateText.id = `${box.id}-state`;
        row.append(stateText);
        input.setAttribute('aria-describedby', `${tip.id} ${stateText.id}`);
      }
      row.append(tip);
      groupBox(box.group).append(row);
      input.addEventListener('click', (event) => this.onBoxClicked(event, box.index));
      return input;
    });
    // The groups in the order of their first box in the settings table, as on the desktop form.
    for (const { fieldset } of groups.values()) $('option-groups').append(fieldset);

    this.wire();
    this.showForm();
    this.showStatus(form.texts.statusReady);  // the desktop's idle status
    $('result-checksum').textContent = form.texts.checksumLineEmpty;
    $('form').setAttribute('aria-busy', 'false');
  }

  setTip(control, tipElement, text) {
    control.title = text;
    tipElement.textContent = text;
    if (!control.getAttribute('aria-describedby')) {
      control.setAttribute('aria-describedby', tipElement.id);
    }
  }

  wire() {
    $('rom-file').addEventListener('change', (event) => {
      const file = event.target.files && event.target.files[0];
      if (file) this.openFile(file);
      event.target.value = '';  // the same file chosen again opens again
    });
    $('seed').addEventListener('input', (event) => {
      this.form.setSeed(event.target.value);
      this.showSeedIndication();
    });
    $('seed').addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        if (!$('randomize').disabled) this.randomize();
      }
    });
    $('difficulty').addEventListener('input', (event) => {
      this.form.setDifficulty(Number(event.target.value));
      $('difficulty-label').textContent = this.form.difficultyLabel();
      this.form.save();
    });
    $('mode').addEventListener('change', (event) => {
      this.form.setRandomMode(Number(event.target.value));
      this.form.save();
    });
    $('randomize').addEventListener('click', () => this.randomize());
    $('apply-code').addEventListener('click', () => this.enterCode());
    $('code-input').addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        this.enterCode();
      }
    });
    // A click in the code box selects it and copies it, as on the desktop.
    $('result-code').addEventListener('click', () => this.copyCode());
    $('copy-code').addEventListener('click', () => this.copyCode());
    for (const id of DOWNLOAD_IDS) {
      $(id).addEventListener('click', (event) => {
        if ($(id).getAttribute('aria-disabled') === 'true') {
          event.preventDefault();
          return;
        }
        const make = this.onRequest.get(id);
        if (make) {
          event.preventDefault();
          this.onRequest.delete(id);
          make();
        }
      });
      $(id).addEventListener('keydown', (event) => {
        if (event.key === ' ') {  // a link styled as a button answers Space too
          event.preventDefault();
          $(id).click();
        }
      });
    }
    this.wireDrop();
  }

  wireDrop() {
    const overlay = $('drop-overlay');
    let depth = 0;
    const hasFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
    window.addEventListener('dragenter', (event) => {
      if (!hasFiles(event)) return;
      depth += 1;
      overlay.hidden = false;
    });
    window.addEventListener('dragleave', () => {
      depth = Math.max(0, depth - 1);
      if (depth === 0) overlay.hidden = true;
    });
    window.addEventListener('dragover', (event) => {
      if (!hasFiles(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
    });
    window.addEventListener('drop', (event) => {
      event.preventDefault();
      depth = 0;
      overlay.hidden = true;
      const files = event.dataTransfer ? event.dataTransfer.files : null;
      if (files && files.length === 1) this.openFile(files[0]);
    });
  }

  // --- Showing the model ---------------------------------------------------------------------

  showForm() {
    const form = this.form;
    $('seed').value = form.seedText;
    this.showSeedIndication();
    $('difficulty').value = String(form.difficultyIndex);
    $('difficulty-label').textContent = form.difficultyLabel();
    $('mode').selectedIndex = form.randomModeIndex;
    const checks = form.checks;
    this.boxes.forEach((input, k) => this.showBox(input, checks[k]));
  }

  showBox(input, state) {
    input.checked = state === 1;
    input.indeterminate = state === 2;
    // Said as "mixed" to assistive technology, and in words beside the box.
    if (state === 2) input.setAttribute('aria-checked', 'mixed');
    else input.removeAttribute('aria-checked');
    input.dataset.state = String(state);
    const stateText = document.getElementById(`${input.id}-state`);
    if (stateText) stateText.textContent = state === 2 ? '(always)' : '';
  }

  showSeedIndication() {
    const indication = this.form.seedIndication();
    const output = $('seed-status');
    output.textContent = indication;
    output.className = indication === 'OK' ? 'ok' : 'bad';
    $('seed').setAttribute('aria-invalid', indication === 'OK' ? 'false' : 'true');
  }

  showStatus(text) {
    $('result-status').textContent = text;
  }

  // Messages appear in the page: the message area, focused so that keyboard and screen reader
  // users meet them.
  showMessage(text, kind = 'information') {
    const area = $('message');
    area.hidden = false;
    area.className = `message ${kind}`;
    area.setAttribute('role', kind === 'information' ? 'status' : 'alert');
    area.textContent = text;
  }

  clearMessage() {
    const area = $('message');
    area.hidden = true;
    area.textContent = '';
  }

  setRomLoaded(loaded) {
    this.romLoaded = loaded;
    $('randomize').disabled = !loaded || this.busy;
  }

  // --- What the user does --------------------------------------------------------------------

  onBoxClicked(event, k) {
    // The browser has already flipped the box; the model decides the next state (Reverse has
    // three), and the box shows it.
    const state = this.form.nextCheckState(k);
    this.showBox(event.target, state);
    this.form.save();
  }

  async openFile(file) {
    this.setRomLoaded(false);
    this.clearResult();
    this.clearMessage();
    this.romName = file.name;
    $('rom-facts').hidden = true;
    const limit = this.client.engine.maxRomFileSize();
    // A file larger than any cartridge is not read at all; the engine judges it by its size.
    let opened;
    try {
      const buffer = file.size > limit ? new ArrayBuffer(0) : await file.arrayBuffer();
      opened = await this.client.open(buffer, file.size);
    } catch (error) {  // the file could not be read (removed, no permission)
      this.showMessage(String(error.message || error), 'refusal');
      return;
    }
    this.showFacts(file.name, opened.facts);
    if (!opened.accepted) {
      const text = opened.messages.length ? opened.messages[0].text : opened.facts.message;
      this.showMessage(text, 'refusal');
      return;
    }
    this.setRomLoaded(true);
  }

  showFacts(name, facts) {
    $('fact-file').textContent = name;
    $('fact-title').textContent = facts.title;
    $('fact-game').textContent = facts.gameName;
    $('fact-header').textContent = facts.copierHeader ? 'yes (512 bytes)' : 'no';
    $('fact-size').textContent = `${facts.imageSize} bytes`;
    $('fact-crc').textContent = facts.crc32.toString(16).padStart(8, '0');
    $('rom-facts').hidden = false;
  }

  clearResult() {
    this.result = null;
    for (const url of this.urls) URL.revokeObjectURL(url);
    this.urls = [];
    this.onRequest.clear();
    for (const id of DOWNLOAD_IDS) {
      const link = $(id);
      link.removeAttribute('href');
      link.removeAttribute('download');
      link.setAttribute('aria-disabled', 'true');
      link.removeAttribute('tabindex');
    }
  }

  offer(id, blob, name) {
    const url = URL.createObjectURL(blob);
    this.urls.push(url);
    const link = $(id);
    link.href = url;
    link.download = name;
    link.setAttribute('aria-disabled', 'false');
  }

  // A download whose file is written only when the user asks for it: the link is offered at once,
  // and its first click has the engine write the file, then follows the link as any download.
  offerOnRequest(id, produce, type, name) {
    const link = $(id);
    const result = this.result;
    link.href = '#';
    link.download = name;
    link.setAttribute('aria-disabled', 'false');
    const make = async () => {
      try {
        const contents = await produce();
        if (this.result !== result) return;  // another run or ROM since the click
        this.offer(id, new Blob([contents], { type }), name);
        link.click();
      } catch (error) {
        if (this.result === result) this.onRequest.set(id, make);  // a later click tries again
        this.showMessage(String(error.message || error), 'refusal');
      }
    };
    this.onRequest.set(id, make);
  }

  async randomize() {
    if (!this.romLoaded || this.busy) return;
    this.busy = true;
    $('randomize').disabled = true;
    this.showStatus(this.form.texts.statusBusy);
    this.clearResult();
    try {
      const result = await this.client.run(this.form.runOptions());
      for (const message of result.messages) this.showMessage(message.text, 'refusal');
      if (result.produced) {
        this.result = result;
        $('result-code').value = result.code;
        $('result-code').setSelectionRange(0, 0);
        $('copy-code').disabled = false;
        $('result-checksum').textContent = result.checksumLine;
        this.offer('download-rom', result.file, result.saveName);
        this.offer('download-spoiler', new Blob([result.spoilerText], { type: 'text/plain' }),
                   result.spoilerName);
        this.offerOnRequest('download-spoiler-json', () => this.client.spoilerJson(),
                            'application/json', result.spoilerJsonName);
      }
      // A failed run leaves "Busy": its message has told what went wrong.
      this.showStatus(result.status);
      $('form').dataset.runs = String(Number($('form').dataset.runs || 0) + 1);
      $('form').dataset.lastRunMs = result.milliseconds.toFixed(1);  // the engine's time, in the worker
    } catch (error) {
      this.showMessage(String(error.message || error), 'refusal');
    } finally {
      this.busy = false;
      $('randomize').disabled = !this.romLoaded;
    }
  }

  async enterCode() {
    const text = $('code-input').value;
    const applied = this.form.applyCode(text);
    if (!applied.accepted) {
      this.showMessage(applied.message, 'refusal');
      return;
    }
    this.clearMessage();
    this.showForm();
    this.form.save();
    $('result-code').value = text;
    if (this.romLoaded) await this.randomize();
    // The code was accepted and applied; a failed run has already shown its own message.
    this.showMessage(applied.message);
  }

  async copyCode() {
    const box = $('result-code');
    if (!box.value) return;
    box.select();
    try {
      await navigator.clipboard.writeText(box.value);
    } catch {
      document.execCommand('copy');  // older browsers, or a clipboard the page may not use
    }
  }
}

async function start() {
  try {
    const client = await loadEngine();
    const page = new Page(client);
    page.build();
    window.quelmPage = page;  // for the browser tests and the curious
    document.documentElement.dataset.ready = 'true';
  } catch (error) {
    const area = $('message');
    area.hidden = false;
    area.className = 'message refusal';
    area.textContent = `The engine could not be loaded: ${error.message || error}`;
  }
}

start();
