import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const css = readFileSync(resolve(import.meta.dirname, 'fonts.css'), 'utf8');
const publicFonts = resolve(import.meta.dirname, '../../public/fonts');

const faces = [...css.matchAll(/@font-face\s*\{([^}]*)\}/g)].map((m) => {
  const get = (prop: string) => new RegExp(`${prop}:\\s*([^;]+);`).exec(m[1])?.[1].trim();
  return [get('font-family'), get('font-style'), get('font-weight'), get('font-display'), get('src')];
});

describe('built-in typefaces', () => {
  it('declares the thirteen faces, each swapped in from its WOFF2 file', () => {
    expect(faces).toEqual(
      [
        ['Inter', 'normal', '100 900', 'Inter-Variable.woff2'],
        ['Inter', 'italic', '100 900', 'Inter-Italic-Variable.woff2'],
        ['"Source Serif 4"', 'normal', '200 900', 'SourceSerif4-Variable.woff2'],
        ['"Source Serif 4"', 'italic', '200 900', 'SourceSerif4-Italic-Variable.woff2'],
        ['Literata', 'normal', '200 900', 'Literata-Variable.woff2'],
        ['Literata', 'italic', '200 900', 'Literata-Italic-Variable.woff2'],
        ['Manrope', 'normal', '200 800', 'Manrope-Variable.woff2'],
        ['Montserrat', 'normal', '100 900', 'Montserrat-Variable.woff2'],
        ['Montserrat', 'italic', '100 900', 'Montserrat-Italic-Variable.woff2'],
        ['Lato', 'normal', '400', 'Lato-Regular.woff2'],
        ['Lato', 'normal', '700', 'Lato-Bold.woff2'],
        ['Lato', 'italic', '400', 'Lato-Italic.woff2'],
        ['Lato', 'italic', '700', 'Lato-BoldItalic.woff2'],
      ].map(([family, style, weight, file]) => [family, style, weight, 'swap', `url("/fonts/${file}") format("woff2")`]),
    );
  });

  it('ships every declared file as WOFF2, with the licence', () => {
    for (const [, , , , src] of faces) {
      const file = /\/fonts\/([^"]+)"/.exec(src!)![1];
      const bytes = readFileSync(resolve(publicFonts, file));
      expect(bytes.subarray(0, 4).toString('latin1'), file).toBe('wOF2');
    }
    const licence = readFileSync(resolve(publicFonts, 'LICENSE.txt'), 'utf8').split('\n');
    expect(licence[0]).toBe('The fonts in this folder come with LumenQuill under the SIL Open Font License, Version 1.1.');
    expect(licence.slice(1, 7).map((l) => l.split(':')[0])).toEqual([
      'Inter', 'Source Serif 4', 'Literata', 'Manrope', 'Montserrat', 'Lato',
    ]);
    expect(licence).toContain('SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007');
  });
});
