import { afterEach, describe, expect, it, vi } from 'vitest';
import { setDialogHandler, type DialogRequest } from '../../foundation/dialogs';
import { createExternalChangeHandler } from './externalChangeGuard';

const flush = () => new Promise((r) => setTimeout(r, 0));

function setup() {
  const doc = { path: '/d/a.md' as string | null, modifiedMs: 1000 as number | null };
  const asked: DialogRequest[] = [];
  let answer: (yes: boolean) => void = () => {};
  setDialogHandler((request) => {
    asked.push(request);
    return new Promise((resolve) => (answer = resolve));
  });
  const target = {
    current: () => doc,
    reloadFromDisk: vi.fn(async () => {}),
    acknowledgeExternalChange: vi.fn((ms: number) => (doc.modifiedMs = ms)),
    onNotice: vi.fn(),
  };
  const handle = createExternalChangeHandler(target);
  return { doc, asked, answer: (yes: boolean) => answer(yes), target, handle };
}

afterEach(() => setDialogHandler(null));

describe('outside changes', () => {
  it('ignores other files and the time it already knows', () => {
    const { handle, asked, target } = setup();
    handle({ path: '/d/b.md', removed: false, modifiedMs: 5 });
    handle({ path: '/d/a.md', removed: false, modifiedMs: 1000 });
    expect(asked).toEqual([]);
    expect(target.onNotice).not.toHaveBeenCalled();
  });

  it('a removed file is a notice; nothing else changes', () => {
    const { handle, asked, target } = setup();
    handle({ path: '/d/a.md', removed: true, modifiedMs: 0 });
    expect(target.onNotice).toHaveBeenCalledWith('"a.md" is no longer on disk. Saving will recreate it.');
    expect(asked).toEqual([]);
  });

  it('two changes while the question is open ask once; keeping acknowledges the later time', async () => {
    const { handle, asked, answer, target, doc } = setup();
    handle({ path: '/d/a.md', removed: false, modifiedMs: 2000 });
    handle({ path: '/d/a.md', removed: false, modifiedMs: 3000 });
    expect(asked).toHaveLength(1);
    expect(asked[0].options).toEqual({
      title: 'File changed externally',
      message: '"a.md" changed outside LumenQuill. Reload it? Your unsaved changes will be lost if you reload.',
      confirmLabel: 'Reload',
      cancelLabel: 'Keep my changes',
    });
    answer(false);
    await flush();
    expect(target.acknowledgeExternalChange).toHaveBeenCalledWith(3000);
    expect(doc.modifiedMs).toBe(3000);
    handle({ path: '/d/a.md', removed: false, modifiedMs: 4000 });
    expect(asked).toHaveLength(2);
  });

  it('Reload reads the file again', async () => {
    const { handle, answer, target } = setup();
    handle({ path: '/d/a.md', removed: false, modifiedMs: 2000 });
    answer(true);
    await flush();
    expect(target.reloadFromDisk).toHaveBeenCalledOnce();
    expect(target.acknowledgeExternalChange).not.toHaveBeenCalled();
  });
});
