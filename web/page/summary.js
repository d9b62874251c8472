// A class's practice records summed up for a teacher, from the files picked on the page (read
// here by the module's summary, sent nowhere): the tables, and the CSV to save.
import { $, M, download } from './state.js';
import { cString } from './keys.js';

export function setUpSummary() {
  const summaryFiles = $('summary-files');
  const summaryTable = $('summary-table');
  const summaryNotes = $('summary-notes');
  const summaryCsv = $('summary-csv');
  let summaryCsvText = '';
  summaryFiles.addEventListener('change', async () => {
    const files = [...summaryFiles.files];
    const picked = await Promise.all(files.map(async (file) => ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) })));
    if (!M) {
      summaryNotes.textContent = 'The page is still loading: pick the files again in a moment.';
      summaryNotes.hidden = false;
      return;
    }
    M._torva_summary_clear();
    for (const { name, bytes } of picked) {
      const label = cString(name);
      const at = M._malloc(Math.max(1, bytes.length));
      M.HEAPU8.set(bytes, at);
      M._torva_summary_add(label, at, bytes.length);
      M._free(at);
      M._free(label);
    }
    summaryTable.textContent = M.UTF8ToString(M._torva_summary(0));
    summaryCsvText = M.UTF8ToString(M._torva_summary(1));
    summaryNotes.textContent = M.UTF8ToString(M._torva_summary(2)).trim();
    M._torva_summary_clear();
    summaryTable.hidden = false;
    summaryNotes.hidden = summaryNotes.textContent === '';
    summaryCsv.hidden = false;
  });
  summaryCsv.addEventListener('click', () => download(summaryCsvText, 'SUMMARY.CSV'));
}
