import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../framework/bridge';
import { installFakeHost, type FakeHost } from '../../foundation/testing';
import { closeGhostIfOpen, followWithGhost, newGhostState } from './dragGhost';

let host: FakeHost;
const monitors = [{ rect: { x: 0, y: 0, width: 2000, height: 2000 }, scaleFactor: 2 }];
const ghostCalls = () => host.calls.filter((c) => c.cmd.endsWith('_drag_ghost')).map((c) => [c.cmd, c.args]);
const settled = () => new Promise((r) => setTimeout(r, 0));

beforeEach(() => {
  host = installFakeHost();
});
afterEach(() => setTransport(null));

describe('the drag ghost during a drag', () => {
  it('opens at the pointer in physical pixels with the tab\'s title, then moves only from 4 px on', async () => {
    const s = newGhostState();
    followWithGhost(s, { x: 100, y: 50 }, monitors, { title: 'a.md', isDirty: true });
    followWithGhost(s, { x: 103, y: 53 }, monitors, null);
    followWithGhost(s, { x: 104, y: 50 }, monitors, null);
    await settled();
    expect(ghostCalls()).toEqual([
      ['open_drag_ghost', { title: 'a.md', isDirty: true, x: 200, y: 100 }],
      ['move_drag_ghost', { x: 208, y: 100 }],
    ]);
  });

  it('sends one move at a time and ends with the last position', async () => {
    const answers: (() => void)[] = [];
    host.on('move_drag_ghost', () => new Promise<null>((r) => answers.push(() => r(null))));
    const s = newGhostState();
    followWithGhost(s, { x: 0, y: 0 }, monitors, { title: 't', isDirty: false });
    for (const x of [10, 20, 30, 40]) followWithGhost(s, { x, y: 0 }, monitors, null);
    await settled();
    expect(ghostCalls().filter(([c]) => c === 'move_drag_ghost')).toEqual([['move_drag_ghost', { x: 20, y: 0 }]]);
    answers.shift()!();
    await settled();
    expect(ghostCalls().filter(([c]) => c === 'move_drag_ghost').map(([, a]) => a)).toEqual([
      { x: 20, y: 0 },
      { x: 80, y: 0 },
    ]);
    answers.shift()!();
    await settled();
    expect(ghostCalls()).toHaveLength(3);
  });

  it('a close right after an open is sent only once the open has answered', async () => {
    let built!: () => void;
    host.on('open_drag_ghost', () => new Promise<null>((r) => (built = () => r(null))));
    const s = newGhostState();
    followWithGhost(s, { x: 0, y: 0 }, [], { title: 't', isDirty: false });
    closeGhostIfOpen(s);
    await settled();
    expect(ghostCalls().map(([c]) => c)).toEqual(['open_drag_ghost']);
    built();
    await settled();
    expect(ghostCalls().map(([c]) => c)).toEqual(['open_drag_ghost', 'close_drag_ghost']);
  });

  it('closes once when open; leaving again opens a new ghost; a tab that is gone shows nothing', async () => {
    const s = newGhostState();
    closeGhostIfOpen(s);
    followWithGhost(s, { x: 0, y: 0 }, [], null);
    closeGhostIfOpen(s);
    closeGhostIfOpen(s);
    followWithGhost(s, { x: 1, y: 1 }, [], { title: 'b', isDirty: false });
    await settled();
    expect(ghostCalls().map(([c]) => c)).toEqual(['open_drag_ghost', 'close_drag_ghost', 'open_drag_ghost']);
    expect(ghostCalls()[0][1]).toEqual({ title: '', isDirty: false, x: 0, y: 0 });
  });
});
