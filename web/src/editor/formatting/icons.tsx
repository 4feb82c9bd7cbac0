// Small line icons of the formatting buttons, drawn in the current text colour.

const frame = {
  width: 14,
  height: 14,
  viewBox: '0 0 16 16',
  fill: 'none',
  'aria-hidden': true,
} as const;

const lines = 'M6 4h7M6 8h7M6 12h7';

export function BulletListIcon() {
  return (
    <svg {...frame}>
      <path d={lines} stroke="currentColor" strokeLinecap="round" />
      {[4, 8, 12].map((y) => (
        <circle key={y} cx={3} cy={y} r={1} fill="currentColor" />
      ))}
    </svg>
  );
}

export function OrderedListIcon() {
  return (
    <svg {...frame}>
      <path d={lines} stroke="currentColor" strokeLinecap="round" />
      {[1, 2, 3].map((digit) => (
        <text key={digit} x={0.5} y={5.4 + 4.2 * (digit - 1)} fontSize={5} fill="currentColor">
          {digit}
        </text>
      ))}
    </svg>
  );
}

export function LinkIcon() {
  return (
    <svg {...frame}>
      <path
        d="M6.5 9.5L9.5 6.5M6 4.5L6.8 3.7a2.5 2.5 0 0 1 3.54 3.54l-.8.8M10 11.5l-.8.8a2.5 2.5 0 0 1-3.54-3.54l.8-.8"
        stroke="currentColor"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}
