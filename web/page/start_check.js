// A classic script, so that it runs where the page's modules cannot: opened from a file, the
// browser refuses the modules and the engine, and the page says how to serve it instead of
// showing a form that never comes to life.
(function () {
  if (window.location.protocol !== 'file:') return;
  var note = document.getElementById('start-note');
  if (!note) return;
  note.textContent = 'This page must be served, not opened as a file: in its folder run ' +
    '"python3 -m http.server 8080" (or scripts/web in the source tree) and open ' +
    'http://127.0.0.1:8080/ in the browser.';
  note.classList.add('refusal');
  note.setAttribute('role', 'alert');
})();
