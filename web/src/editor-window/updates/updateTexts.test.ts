import { describe, expect, it } from 'vitest';
import { decideOutcome, downloadingText, formatReleaseNotes, updateTexts, type CheckResult } from './updateTexts';

describe('release notes', () => {
  it.each([
    [null, null],
    ['', null],
    ['  \n\n  ', null],
    ['One', 'One'],
    ['  First paragraph.\n\n\n\nSecond paragraph.  ', 'First paragraph.\nSecond paragraph.'],
    ['Line one\nline two', 'Line one\nline two'],
    ['A  \n \t \n  B\r\n\r\nC', 'A\nB\nC'],
    ['x'.repeat(300), 'x'.repeat(300)],
    ['x'.repeat(301), `${'x'.repeat(300)}…`],
  ])('%j shows as %j', (notes, shown) => {
    expect(formatReleaseNotes(notes)).toBe(shown);
  });
});

describe('what a check shows', () => {
  const available: CheckResult = { kind: 'available', version: '1.0.0', notes: 'Faster.\n\n\nSafer.' };
  it.each([
    [available, 'automatic', '0.9.8', false, { kind: 'offer', message: "LumenQuill 1.0.0 is available. You're on 0.9.8.\n\nFaster.\nSafer." }],
    [{ ...available, notes: null }, 'manual', '', false, { kind: 'offer', message: 'LumenQuill 1.0.0 is available.' }],
    [
      { ...available, notes: '' },
      'manual',
      '0.9.8',
      true,
      { kind: 'offer', message: `LumenQuill 1.0.0 is available. You're on 0.9.8.\n\n${updateTexts.dirtyWarning}` },
    ],
    [{ kind: 'upToDate' }, 'automatic', '0.9.8', false, { kind: 'silent' }],
    [{ kind: 'failed' }, 'automatic', '0.9.8', false, { kind: 'silent' }],
    [{ kind: 'failed' }, 'manual', '0.9.8', false, { kind: 'notice', message: "Couldn't check for updates. Check your connection and try again." }],
    [{ kind: 'upToDate' }, 'manual', '0.9.8', false, { kind: 'notice', message: 'LumenQuill 0.9.8 is the latest version.' }],
    [{ kind: 'upToDate' }, 'manual', '', false, { kind: 'notice', message: 'LumenQuill is up to date.' }],
  ] as const)('%j by %s on %j (dirty %s)', (result, trigger, version, dirty, outcome) => {
    expect(decideOutcome(result, trigger, version, dirty)).toEqual(outcome);
  });
});

describe('the download line', () => {
  it.each([
    [0, null, 'Downloading update…'],
    [10, undefined, 'Downloading update…'],
    [10, 0, 'Downloading update…'],
    [0, 200, 'Downloading update… 0%'],
    [1, 200, 'Downloading update… 1%'],
    [199, 200, 'Downloading update… 100%'],
    [300, 200, 'Downloading update… 100%'],
  ])('%i of %j bytes: %s', (received, total, text) => {
    expect(downloadingText(received, total)).toBe(text);
  });
});
