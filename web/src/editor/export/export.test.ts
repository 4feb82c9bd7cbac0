// @vitest-environment jsdom
import type { Editor } from '@tiptap/core';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '../../foundation/testing';
import { editorWith } from '../test/builder';
import { buildExportDocument, exportPalettes } from './buildExportDocument';
import { sanitizeExportBody } from './sanitizeExportBody';
import { exportHtml, exportPdf, pdfExportFailedText } from './useExport';

const page = (body: string, options: Partial<Parameters<typeof buildExportDocument>[1]> = {}) =>
  buildExportDocument(body, { title: 'notes.md', theme: 'light', paperSize: 'a4', ...options });

/** Everything in `html` that could run or be followed as a script or data link. */
function liveParts(html: string): string[] {
  const found: string[] = [];
  const parsed = new DOMParser().parseFromString(html, 'text/html');
  for (const el of Array.from(parsed.querySelectorAll('*'))) {
    if (['script', 'iframe', 'object', 'embed'].includes(el.localName)) found.push(el.localName);
    for (const attr of Array.from(el.attributes)) {
      if (/^on/i.test(attr.name)) found.push(attr.name);
      const compact = attr.value.replace(/[\s\u0000-\u001f]/g, '');
      if (/^(javascript|vbscript|data):/i.test(compact) && !(el.localName === 'img' && /^data:image\/png/i.test(compact))) found.push(`${attr.name}=${attr.value}`);
    }
  }
  return found;
}

describe('buildExportDocument', () => {
  test('the page layout', () => {
    const text = page('<p>hi</p>');
    expect(text.startsWith('<!doctype html>\n<html lang="en">\n<head>\n<meta charset="utf-8" />\n')).toBe(true);
    expect(text).toContain('<title>notes.md</title>');
    expect(text).toContain('\n<body>\n<main>\n<p>hi</p>\n</main>\n</body>\n</html>\n');
    expect(text.endsWith('</html>\n')).toBe(true);
  });

  test.each([
    ['light', 'a4', '#ffffff', 'A4'],
    ['dark', 'letter', '#1a1a1c', 'Letter'],
  ] as const)('the %s palette on %s paper', (theme, paperSize, bg, paper) => {
    const text = page('', { theme, paperSize });
    expect(text).toContain(`background: ${bg};`);
    expect(text).toContain(`color: ${exportPalettes[theme].link};`);
    expect(text).toContain(`@page { size: ${paper}; margin: 2cm; }`);
  });

  test('the title is escaped', () => {
    expect(page('', { title: 'a<b & "c"' })).toContain('<title>a&lt;b &amp; &quot;c&quot;</title>');
  });

  test('only the printing page holds a script, right after the main element', () => {
    expect(page('<p>x</p>')).not.toContain('<script');
    const printing = page('<p>x</p>', { autoPrint: true });
    expect(printing.match(/<script/g)).toHaveLength(1);
    expect(printing).toContain('</main>\n<script>window.addEventListener("load", function () { window.print(); });</script>\n</body>');
  });

  test.each([
    ['a script element', '<p>a</p><script>alert(1)</script>'],
    ['an event handler', '<p onclick="alert(1)">a</p><img src="x.png" onerror="alert(1)">'],
    ['a javascript link', '<a href="javascript:alert(1)">a</a>'],
    ['a scheme split by controls', '<a href="java&#10;script:alert(1)">a</a><a href=" JaVaScRiPt:alert(1)">b</a>'],
    ['a vbscript link', '<a href="vbscript:msgbox(1)">a</a>'],
    ['a data link', '<a href="data:text/html,<script>alert(1)</script>">a</a>'],
    ['an embedded frame', '<iframe src="https://example.com"></iframe><object data="x.swf"></object>'],
    ['an svg with a script', '<svg><script>alert(1)</script><a href="javascript:alert(1)">x</a></svg>'],
    ['a form action', '<form action="javascript:alert(1)"><button formaction="javascript:alert(1)">x</button></form>'],
    ['an image with a script source', '<img src="javascript:alert(1)">'],
    ['a data source that is not an image', '<img src="data:text/html;base64,PHNjcmlwdD4=">'],
  ])('a body with %s keeps nothing live', (_name, body) => {
    expect(liveParts(page(body))).toEqual([]);
  });

  test('ordinary content passes unchanged', () => {
    const body =
      '<h1>T</h1><p>a <strong>b</strong> <a href="https://example.com/x?a=1&amp;b=2">l</a> <img src="img/a%20b.png" alt="x" width="300"> <img src="data:image/png;base64,AAAA" alt="e"></p><table><tbody><tr><td style="text-align: right">1</td></tr></tbody></table>';
    expect(sanitizeExportBody(body)).toBe(body);
  });
});

describe('exports of an editor', () => {
  let host: FakeHost;
  let editor: Editor;
  const errors: string[] = [];
  const context = (overrides: Record<string, unknown> = {}) => ({
    editor,
    documentPath: '/home/u/notes.md',
    theme: 'midnight',
    exportPaperSize: 'letter',
    onError: (m: string) => errors.push(m),
    ...overrides,
  });
  beforeEach(() => {
    host = installFakeHost();
    errors.length = 0;
  });
  afterEach(() => editor?.destroy());

  test('HTML: the proposed name, the chosen path, the dark page with the document title', async () => {
    editor = editorWith('# Title\n\nText with <b onclick="x()">raw</b> and [bad](javascript:alert(1)).\n\n<script>alert(1)</script>\n');
    host.on('plugin:dialog|save', () => '/tmp/out.html');
    await exportHtml(context());
    const dialog = host.calls.find((c) => c.cmd === 'plugin:dialog|save')!;
    expect(dialog.args).toEqual({ options: { defaultPath: 'notes.html', filters: [{ name: 'HTML', extensions: ['html'] }] } });
    const write = host.calls.find((c) => c.cmd === 'write_document')!;
    expect(write.args.path).toBe('/tmp/out.html');
    expect(write.args.encoding).toBe('utf-8');
    const html = write.args.content as string;
    expect(html).toContain('<title>notes.md</title>');
    expect(html).toContain('background: #1a1a1c;');
    expect(html).toContain('<h1>Title</h1>');
    // Raw HTML shows as the editor shows it: as text.
    expect(html).toContain('&lt;b onclick="x()"&gt;');
    expect(html).toContain('&lt;script&gt;alert(1)&lt;/script&gt;');
    expect(liveParts(html)).toEqual([]);
    expect(errors).toEqual([]);
  });

  test('HTML: an unsaved document proposes Untitled.html; a cancelled dialog writes nothing', async () => {
    editor = editorWith('x');
    await exportHtml(context({ documentPath: null }));
    expect(host.calls.find((c) => c.cmd === 'plugin:dialog|save')!.args).toMatchObject({ options: { defaultPath: 'Untitled.html' } });
    expect(host.calls.some((c) => c.cmd === 'write_document')).toBe(false);
  });

  test('HTML: a failed write shows its error text', async () => {
    editor = editorWith('x');
    host.on('plugin:dialog|save', () => '/tmp/out.html');
    host.on('write_document', () => {
      throw { kind: 'PermissionDenied' };
    });
    await exportHtml(context());
    expect(errors).toHaveLength(1);
    expect(errors[0]).not.toBe('');
  });

  test('PDF: a light page that prints itself, named after the document; one message for any failure', async () => {
    editor = editorWith('Hello');
    await exportPdf(context({ theme: 'dark' }));
    const call = host.calls.find((c) => c.cmd === 'write_pdf_export')!;
    expect(call.args.fileName).toBe('notes.html');
    expect(call.args.html).toContain('background: #ffffff;');
    expect(call.args.html).toContain('window.print()');
    expect(call.args.html).toContain('size: Letter;');

    vi.spyOn(console, 'error').mockImplementation(() => {});
    host.on('write_pdf_export', () => {
      throw { kind: 'WriteFailed' };
    });
    await exportPdf(context());
    expect(errors).toEqual([pdfExportFailedText]);
  });

  test('images: the PDF page names the document\'s files by full address; the HTML export keeps the sources as written', async () => {
    editor = editorWith(
      '![a](assets/red%20dot.png) ![b](../up/b.png) ![c](/abs/c.png) ![d](https://example.com/d.png) <img src="assets/e.png" width="40">',
    );
    await exportPdf(context({ documentPath: '/home/u/my notes/notes.md' }));
    const pdf = host.calls.find((c) => c.cmd === 'write_pdf_export')!.args.html as string;
    const sources = (html: string) => [...html.matchAll(/<img src="([^"]*)"/g)].map((m) => m[1]);
    expect(sources(pdf)).toEqual([
      'file:///home/u/my%20notes/assets/red%20dot.png',
      'file:///home/u/up/b.png',
      'file:///abs/c.png',
      'https://example.com/d.png',
      'file:///home/u/my%20notes/assets/e.png',
    ]);

    host.on('plugin:dialog|save', () => '/tmp/out.html');
    await exportHtml(context({ documentPath: '/home/u/my notes/notes.md' }));
    const page = host.calls.find((c) => c.cmd === 'write_document')!.args.content as string;
    expect(sources(page)).toEqual(['assets/red%20dot.png', '../up/b.png', '/abs/c.png', 'https://example.com/d.png', 'assets/e.png']);
  });

  test('images: an unsaved document\'s relative sources stay as written in the PDF page', async () => {
    editor = editorWith('![a](assets/a.png)');
    await exportPdf(context({ documentPath: null }));
    expect(host.calls.find((c) => c.cmd === 'write_pdf_export')!.args.html).toContain('<img src="assets/a.png"');
  });

  test('nothing happens without an editor', async () => {
    await exportHtml(context({ editor: null }));
    await exportPdf(context({ editor: null }));
    expect(host.calls).toEqual([]);
  });
});
