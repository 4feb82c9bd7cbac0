import { describe, expect, it } from 'vitest';
import {
  classifyTabDrop,
  computeReorder,
  detectDoubleMiddleClick,
  monitorAt,
  rectContains,
  screenYCorrectionFor,
  toLogicalRect,
  toPhysicalOnMonitor,
  type MiddleClick,
} from './dragGeometry';

const abc = [
  { id: 'A', left: 0, width: 100 },
  { id: 'B', left: 104, width: 100 },
  { id: 'C', left: 208, width: 100 },
];

describe('the reorder preview', () => {
  it.each([
    ['A by +54 stays (its edge is not beyond B\'s centre)', 0, 54, 0, { A: 54, B: 0, C: 0 }, 0],
    ['A by +55 passes B', 0, 55, 1, { A: 55, B: -104, C: 0 }, 104],
    ['A by +300 passes both', 0, 300, 2, { A: 300, B: -104, C: -104 }, 208],
    ['C by -55 passes B', 2, -55, 1, { A: 0, B: 104, C: -55 }, -104],
    ['C by -200 passes both', 2, -200, 0, { A: 104, B: 104, C: -200 }, -208],
    ['B by 0 stays', 1, 0, 1, { A: 0, B: 0, C: 0 }, 0],
  ])('%s', (_name, index, dx, target, transforms, settleX) => {
    const r = computeReorder(abc, index, dx);
    expect(r.targetIndex).toBe(target);
    expect(Object.fromEntries(r.transforms)).toEqual(transforms);
    expect(r.settleX).toBe(settleX);
  });

  it('a strip with one chip never reorders', () => {
    expect(computeReorder([abc[0]], 0, 500)).toMatchObject({ targetIndex: 0, settleX: 0 });
  });
});

describe('where a dragged tab is dropped', () => {
  const own = { x: 0, y: 0, width: 800, height: 600 };
  const others = [
    { label: 'editor-1', rect: { x: 900, y: 0, width: 400, height: 400 } },
    { label: 'editor-2', rect: { x: 1000, y: 100, width: 400, height: 400 } },
  ];
  it.each([
    ['on the own window\'s border', { x: 800, y: 600 }, { kind: 'reorder' }],
    ['over the own window, also where another lies in front', { x: 400, y: 300 }, { kind: 'reorder' }],
    ['inside two other windows: the first listed', { x: 1100, y: 200 }, { kind: 'reattach', targetLabel: 'editor-1' }],
    ['inside the second only', { x: 1350, y: 450 }, { kind: 'reattach', targetLabel: 'editor-2' }],
    ['where no editor window is', { x: 850, y: 700 }, { kind: 'detach' }],
  ])('%s', (_name, point, drop) => {
    expect(classifyTabDrop(point, own, others)).toEqual(drop);
  });

  it('rectangles include their edges', () => {
    const r = { x: 10, y: 10, width: 5, height: 5 };
    expect([rectContains(r, { x: 10, y: 15 }), rectContains(r, { x: 15.01, y: 12 })]).toEqual([true, false]);
  });
});

describe('screen pixels', () => {
  const monitors = [
    { rect: { x: 0, y: 0, width: 1920, height: 1080 }, scaleFactor: 1 },
    { rect: { x: 1920, y: -200, width: 1280, height: 800 }, scaleFactor: 2 },
  ];
  it('logical rectangles divide by the scale; physical points multiply by the monitor\'s', () => {
    expect(toLogicalRect({ x: 200, y: 100, width: 360, height: 64 }, 2)).toEqual({ x: 100, y: 50, width: 180, height: 32 });
    expect(toPhysicalOnMonitor({ x: 2000, y: 10 }, monitors)).toEqual({ x: 4000, y: 20 });
    expect(toPhysicalOnMonitor({ x: 5, y: 7 }, monitors)).toEqual({ x: 5, y: 7 });
    expect(toPhysicalOnMonitor({ x: 5, y: 7 }, [])).toEqual({ x: 5, y: 7 });
  });

  it('the monitor at a point is the first holding it, else the first; the correction is its top', () => {
    expect(monitorAt({ x: 2000, y: 0 }, monitors)).toBe(monitors[1]);
    expect(monitorAt({ x: -50, y: -50 }, monitors)).toBe(monitors[0]);
    expect(monitorAt({ x: 0, y: 0 }, [])).toBeNull();
    expect(screenYCorrectionFor({ x: 2000, y: 0, width: 10, height: 10 }, monitors)).toBe(-200);
    expect(screenYCorrectionFor({ x: 0, y: 0, width: 10, height: 10 }, [])).toBe(0);
  });
});

describe('double middle clicks', () => {
  const run = (clicks: MiddleClick[]) => {
    let last: MiddleClick | null = null;
    return clicks.map((c) => {
      const r = detectDoubleMiddleClick(last, c);
      last = r.next;
      return r.isDouble;
    });
  };
  it.each([
    ['400 ms apart close', [{ id: 'a', atMs: 0 }, { id: 'a', atMs: 400 }], [false, true]],
    ['401 ms apart do not', [{ id: 'a', atMs: 0 }, { id: 'a', atMs: 401 }], [false, false]],
    ['on two chips do not', [{ id: 'a', atMs: 0 }, { id: 'b', atMs: 100 }], [false, false]],
    ['three quick ones close once', [{ id: 'a', atMs: 0 }, { id: 'a', atMs: 100 }, { id: 'a', atMs: 200 }], [false, true, false]],
  ])('%s', (_name, clicks, doubles) => {
    expect(run(clicks)).toEqual(doubles);
  });
});
