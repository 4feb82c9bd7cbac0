import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../framework/fakeBridge';
import { copyPath, copyPathFailedMessage, revealFailedMessage, revealPath } from './pathActions';

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
});
afterEach(() => {
  bridge.uninstall();
  vi.unstubAllGlobals();
});

describe('path actions of a tab', () => {
  it.each([
    [() => Promise.resolve(), []],
    [() => Promise.reject(new Error('denied')), [copyPathFailedMessage]],
  ])('copies the path as text, or says it could not (%#)', async (writeText, messages) => {
    const written: string[] = [];
    vi.stubGlobal('navigator', { clipboard: { writeText: (t: string) => (written.push(t), writeText()) } });
    const shown: string[] = [];
    await copyPath('/d/a b.md', (m) => shown.push(m));
    expect(written).toEqual(['/d/a b.md']);
    expect(shown).toEqual(messages);
  });

  it.each([
    [() => null, []],
    [
      () => {
        throw { kind: 'NotFound' };
      },
      [revealFailedMessage],
    ],
  ])('reveals the file, or says it could not (%#)', async (answer, messages) => {
    bridge.on('reveal_in_file_manager', answer);
    const shown: string[] = [];
    await revealPath('/d/a.md', (m) => shown.push(m));
    expect(bridge.callsTo('reveal_in_file_manager')).toEqual([{ path: '/d/a.md' }]);
    expect(shown).toEqual(messages);
  });
});
